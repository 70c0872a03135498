#include "platform/services/video_player.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace ridgeline {

void VideoPlayer::Play() {
  playing_ = true;
  time_ = 0.0f;
}

void VideoPlayer::Update() {
  if (!playing_) return;
  // Video runs on real time: a paused world does not stop the intro. A long frame (the window and
  // shaders starting) must not skip the clip, so one frame advances it by a tenth of a second at most.
  time_ += std::min(GetEngine().GetTime().unscaledDeltaTime, 0.1f);
  if (time_ < length) return;
  time_ = length;
  playing_ = false;
  auto handlers = endReached_;
  for (auto& h : handlers) h(*this);
}

}  // namespace ridgeline
