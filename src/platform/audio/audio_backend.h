#pragma once
// What the audio system asks of a device. Internal to platform/audio.

#include <memory>

#include "platform/audio/audio.h"

namespace ridgeline {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  virtual bool Silent() const = 0;
  // A player; -1 when the device has none left (the sound then plays silently).
  virtual int CreateVoice() = 0;
  virtual void DestroyVoice(int voice) = 0;
  virtual void Start(int voice, const AudioClipPtr& clip, float offsetSeconds, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  virtual void Seek(int voice, float offsetSeconds) = 0;
  virtual void SetLoop(int voice, bool loop) = 0;
  virtual void SetGain(int voice, float gain) = 0;
  virtual void SetPitch(int voice, float pitch) = 0;
  virtual void SetPlacement(int voice, bool spatial, const Vec3& position) = 0;
  virtual void SetListener(float gain, const Vec3& position, const Quat& rotation) = 0;
  // Once per frame, after the sources: housekeeping such as freeing buffers of dead clips.
  virtual void EndFrame() {}
};

// Silent: every call is accepted and nothing is heard.
class NullAudioBackend final : public AudioBackend {
 public:
  const char* Name() const override { return "null"; }
  bool Silent() const override { return true; }
  int CreateVoice() override { return next_++; }
  void DestroyVoice(int) override {}
  void Start(int, const AudioClipPtr&, float, bool) override {}
  void Stop(int) override {}
  void Pause(int) override {}
  void Resume(int) override {}
  void Seek(int, float) override {}
  void SetLoop(int, bool) override {}
  void SetGain(int, float) override {}
  void SetPitch(int, float) override {}
  void SetPlacement(int, bool, const Vec3&) override {}
  void SetListener(float, const Vec3&, const Quat&) override {}

 private:
  int next_ = 0;
};

// OpenAL Soft on the default device; nullptr when no device or context can be opened.
std::unique_ptr<AudioBackend> OpenOpenAlBackend();

}  // namespace ridgeline
