/*
 * Plays clips through OpenAL: voice numbers index a table of sources, and each clip is uploaded
 * into a buffer that several voices can share. OpenOpenAlBackend claims the process-wide flag,
 * opens the default device and makes a context current before it builds the backend, whose
 * constructor already issues AL calls. Start finds or uploads the clip's buffer and attaches it to
 * the voice, which then holds the clip. EndFrame periodically deletes buffers whose clips have
 * expired. Destroying the backend gives back the context, the device and the flag, so another one
 * can be opened.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/base/log.h"

namespace ridgeline {
namespace {

// OpenAL has one current context per process, so one backend at a time talks to it.
std::atomic<bool> gDeviceInUse{false};

// The game's axes have +Z forward; OpenAL's have -Z forward.
void ToAl(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  // Flipping one axis also switches handedness: (1, 2, 3) becomes (1, 2, -3).
  out[2] = -v.z;
}

class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  }

  ~OpenAlBackend() override {
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source.
    for (auto& v : voices_) {
      if (v.inUse) alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
    // The context is released before it is destroyed, and the device can close only once its
    // contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    // Cleared last, so no new backend can open while this one is still shutting down.
    gDeviceInUse = false;
  }

  const char* Name() const override { return "openal"; }
  bool Silent() const override { return false; }

  // Reuses the first free slot before asking for another source. Slots are never erased, so a
  // voice number stays valid as an index. Returns -1 when no source is left; Get rejects that
  // number, so later calls with it do nothing.
  int CreateVoice() override {
    for (size_t i = 0; i < voices_.size(); ++i) {
      if (!voices_[i].inUse) {
        voices_[i].inUse = true;
        return int(i);
      }
    }
    ALuint source = 0;
    // Drops any earlier error, so the check below judges only alGenSources.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      if (!reportedExhausted_) log::Warning("audio: the device has no more sources; extra sounds are silent");
      reportedExhausted_ = true;
      return -1;
    }
    voices_.push_back({source, true, nullptr});
    return int(voices_.size() - 1);
  }

  // Keeps the source for the next CreateVoice and puts pitch, gain and looping back to their
  // defaults. The buffer is detached before the clip is released, since EndFrame may delete the
  // buffer once nobody holds the clip.
  void DestroyVoice(int voice) override {
    if (Voice* v = Get(voice)) {
      alSourceStop(v->source);
      alSourcei(v->source, AL_BUFFER, 0);
      alSourcef(v->source, AL_PITCH, 1.0f);
      alSourcef(v->source, AL_GAIN, 1.0f);
      alSourcei(v->source, AL_LOOPING, AL_FALSE);
      v->clip.reset();
      v->inUse = false;
    }
  }

  void Start(int voice, const AudioClipPtr& clip, float offset, bool loop) override {
    Voice* v = Get(voice);
    if (!v || !clip) return;
    // Fetched before the voice is touched: if the clip cannot be played, whatever the voice was
    // playing goes on.
    ALuint buffer = BufferFor(clip);
    if (buffer == 0) return;
    // OpenAL rejects a buffer change on a playing or paused source.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, ALint(buffer));
    // Assigned after the new buffer is attached, so the previous clip is let go only when its
    // buffer is no longer in use here.
    v->clip = clip;
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(v->source, AL_SEC_OFFSET, offset);
    alSourcePlay(v->source);
  }

  void Stop(int voice) override {
    if (Voice* v = Get(voice)) alSourceStop(v->source);
  }
  void Pause(int voice) override {
    if (Voice* v = Get(voice)) alSourcePause(v->source);
  }
  void Resume(int voice) override {
    if (Voice* v = Get(voice)) {
      ALint state = 0;
      alGetSourcei(v->source, AL_SOURCE_STATE, &state);
      // alSourcePlay would restart a playing source from the beginning and set a stopped one going
      // again, so only a paused source is resumed.
      if (state == AL_PAUSED) alSourcePlay(v->source);
    }
  }
  void Seek(int voice, float offset) override {
    if (Voice* v = Get(voice)) alSourcef(v->source, AL_SEC_OFFSET, offset);
  }
  void SetLoop(int voice, bool loop) override {
    if (Voice* v = Get(voice)) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
  void SetGain(int voice, float gain) override {
    if (Voice* v = Get(voice)) alSourcef(v->source, AL_GAIN, gain);
  }
  void SetPitch(int voice, float pitch) override {
    if (Voice* v = Get(voice)) alSourcef(v->source, AL_PITCH, pitch);
  }
  void SetPlacement(int voice, bool spatial, const Vec3& position) override {
    Voice* v = Get(voice);
    if (!v) return;
    ALfloat p[3] = {0, 0, 0};
    if (spatial) ToAl(position, p);
    // A non-spatial voice sits at the origin relative to the listener with no rolloff, so neither
    // listener movement nor distance changes it.
    alSourcei(v->source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    alSourcefv(v->source, AL_POSITION, p);
    // Under the clamped inverse model a spatial voice has full gain up to 4 units away, 4/8 = half
    // at 8 and a quarter at 16.
    alSourcef(v->source, AL_REFERENCE_DISTANCE, 4.0f);
    alSourcef(v->source, AL_ROLLOFF_FACTOR, spatial ? 1.0f : 0.0f);
  }
  void SetListener(float gain, const Vec3& position, const Quat& rotation) override {
    alListenerf(AL_GAIN, gain);
    ALfloat p[3];
    ToAl(position, p);
    alListenerfv(AL_POSITION, p);
    ALfloat at[3], up[3];
    // Both axes go through the same flip as positions. The identity rotation gives at (0, 0, -1)
    // and up (0, 1, 0), which is OpenAL's default orientation.
    ToAl(ridgeline::Forward(rotation), at);
    ToAl(ridgeline::Up(rotation), up);
    ALfloat orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
  }

  void EndFrame() override {
    // The sweep and the error check below run on every 120th call only.
    if (++frame_ % 120 != 0) return;
    // Buffers of clips nobody holds any more (no voice keeps them either).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.id);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
    ALenum error = alGetError();
    if (error != AL_NO_ERROR && !reportedError_) {
      log::Warning("audio: OpenAL reported error 0x", std::hex, error);
      reportedError_ = true;
    }
  }

 private:
  struct Voice {
    ALuint source = 0;
    bool inUse = false;
    AudioClipPtr clip;  // keeps the buffer's clip alive while it is attached
  };
  struct Buffer {
    // Weak, so that the cache does not itself keep a clip alive.
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };

  // Returns null for negative, out-of-range and free slots. The pointer must not be kept across
  // CreateVoice, which may reallocate voices_.
  Voice* Get(int voice) {
    if (voice < 0 || size_t(voice) >= voices_.size() || !voices_[size_t(voice)].inUse) return nullptr;
    return &voices_[size_t(voice)];
  }

  // Returns the clip's cached buffer or uploads a new one; 0 means the clip cannot be played. The
  // key is the clip's address, so the weak pointer is what tells a live entry from a stale one.
  ALuint BufferFor(const AudioClipPtr& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
      if (!it->second.clip.expired()) return it->second.id;
      alDeleteBuffers(1, &it->second.id);  // an old clip at a reused address
      buffers_.erase(it);
    }
    if (clip->samples.empty() || (clip->channels != 1 && clip->channels != 2) || clip->sampleRate <= 0) {
      log::Warning("audio: clip \"", clip->name, "\" has no playable data");
      return 0;
    }
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    alBufferData(id, clip->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip->samples.data(),
                 ALsizei(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      log::Warning("audio: could not upload clip \"", clip->name, "\"");
      alDeleteBuffers(1, &id);
      return 0;
    }
    // Stored only after a successful upload, so a clip that failed is tried again at the next
    // Start.
    buffers_[clip.get()] = {clip, id};
    return id;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<Voice> voices_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  unsigned long frame_ = 0;
  bool reportedExhausted_ = false, reportedError_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenOpenAlBackend() {
  // Tests and claims the flag in one atomic step. Each failure path below must clear it, or no
  // later open could succeed.
  if (gDeviceInUse.exchange(true)) return nullptr;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    gDeviceInUse = false;
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    gDeviceInUse = false;
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace ridgeline
