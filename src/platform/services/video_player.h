#pragma once
// The intro clip: a short animation the game draws itself, played when its object becomes active.

#include <functional>
#include <vector>

#include "platform/scene/component.h"

namespace ridgeline {

class VideoPlayer : public Component {
 public:
  VideoPlayer() { ReceiveHooks(kHookUpdate); }
  float length = 3.0f;  // seconds
  bool IsPlaying() const { return playing_; }
  float PlaybackTime() const { return time_; }
  float Progress() const { return length > 0 ? time_ / length : 1.0f; }
  // Fired once when the clip reaches its end.
  void OnLoopPointReached(std::function<void(VideoPlayer&)> handler) {
    endReached_.push_back(std::move(handler));
  }
  void Play();

  void OnEnable() override { Play(); }
  void Update() override;

 private:
  bool playing_ = false;
  float time_ = 0.0f;
  std::vector<std::function<void(VideoPlayer&)>> endReached_;
};

}  // namespace ridgeline
