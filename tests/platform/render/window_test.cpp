/*
 * Opens small hidden windows and checks the context and size they report, how a zero width is
 * refused, and how the frame cap slows presenting. Vsync is off in the shared helper, so that the
 * display's rate does not add to the measured pace.
 */
#include "platform/render/window.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ridgeline {
namespace {

std::unique_ptr<Window> Small(int frameCap = 0) {
  WindowSettings ws;
  ws.width = 160;
  ws.height = 90;
  ws.hidden = true;
  ws.vsync = false;
  ws.frameCap = frameCap;
  return Window::Create(ws);
}

TEST(WindowTest, OpensAnEs3ContextOffscreen) {
  auto w = Small();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Width(), 160);
  EXPECT_EQ(w->Height(), 90);
  EXPECT_NE(w->GlVersion().find("OpenGL ES 3"), std::string::npos) << w->GlVersion();
  EXPECT_GT(w->RefreshRate(), 0);
}

TEST(WindowTest, RejectsABadSize) {
  WindowSettings ws;
  ws.width = 0;
  std::string error;
  EXPECT_EQ(Window::Create(ws, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(WindowTest, FrameCapPacesPresent) {
  auto w = Small(50);
  ASSERT_NE(w, nullptr);
  w->Present();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) w->Present();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // At 50 per second a frame lasts 20 ms, so five presents need 100 ms; 2 ms are allowed for timer
  // slack.
  EXPECT_GE(ms, 5 * 20.0 - 2.0) << "five frames at 50 per second";
  w->SetFrameCap(-3);
  EXPECT_EQ(w->FrameCap(), 0);
}

}  // namespace
}  // namespace ridgeline
