#include "platform/services/video_player.h"

#include "platform/scene/engine.h"

namespace ridgeline {

void VideoPlayer::Play() {
  playing_ = true;
  time_ = 0.0f;
}

void VideoPlayer::Update() {
  if (!playing_) return;
  // Video runs on real time: a paused world does not stop the intro.
  time_ += GetEngine().GetTime().unscaledDeltaTime;
  if (time_ < length) return;
  time_ = length;
  playing_ = false;
  auto handlers = endReached_;
  for (auto& h : handlers) h(*this);
}

}  // namespace ridgeline
