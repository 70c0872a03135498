/*
 * Builds the save banner on a canvas of its own and hands its parts, colours and display times to
 * a SaveNotice component, which does the showing. The canvas is kept across loads and stays
 * active; only the banner below it is switched off, and it starts that way.
 */
#include "content/screens/save_notice_screen.h"

#include "core/keep_alive.h"

namespace ridgeline::screens {

using kit::Place;
using kit::Tone;

SaveNotice* BuildSaveNotice(kit::UiKit& kit) {
  const UiStyle& st = kit.Style();
  // Over the menu and the run's HUD, under the popups that ask something.
  SceneObject* canvas = kit.Canvas("SaveNoticeCanvas", 305);
  canvas->AddComponent<KeepAlive>();
  SceneObject* banner = kit.Node(canvas, "SaveNotice", {{0.5f, 0.0f}, {0, 262}, {1080, 112}});
  auto* card = banner->AddComponent<ui::Image>();
  card->cornerRadius = st.shape.radius;
  card->shadowBlur = st.shape.shadowBlur;
  card->shadowOffset = {0, st.shape.shadowOffset};
  card->shadowColor = st.colors.shadow;
  card->raycastTarget = false;  // only its close button takes taps; the road behind stays drivable

  // This mark and the next share one place, so only one of them should show at a time.
  SceneObject* problem = kit.Node(banner, "ProblemMark", {{0.0f, 0.5f}, {24, 0}, {72, 72}});
  auto* disc = problem->AddComponent<ui::Image>();
  disc->color = st.colors.accent;
  disc->cornerRadius = 36;
  disc->raycastTarget = false;
  kit.Label(problem, "Bang", "!", st.type.heading, st.colors.textDark, {{0.5f, 0.5f}, {0, 0}, {72, 72}});
  SceneObject* recovered = kit.Node(banner, "RecoveredMark", {{0.0f, 0.5f}, {24, 0}, {72, 72}});
  recovered->AddComponent<ui::IconImage>()->icon = ui::Icon::Check;

  // Starts 20 past the marks (24 + 72 + 20 = 116) and ends at 936, clear of the close button,
  // which begins at 1080 - 16 - 84 = 980.
  ui::Text* message = kit.Label(banner, "SaveNoticeText", "", st.type.caption + 4, st.colors.textLight,
                                {{0.0f, 0.5f}, {116, 0}, {820, 96}}, ui::TextAlign::Left, true);
  // A longer translation shrinks to fit the box, down to size 20.
  message->style.bestFit = true;
  message->style.minSize = 20;

  ui::Button* close = kit.IconButton(banner, "SaveNoticeClose", ui::Icon::Close, Tone::Neutral,
                                     {{1.0f, 0.5f}, {-16, 0}, {84, 84}});
  // Never on the TV remote's path between the screen's own buttons.
  close->navigation.mode = ui::NavigationMode::None;

  auto* notice = canvas->AddComponent<SaveNotice>();
  notice->banner = banner;
  notice->message = message;
  notice->card = card;
  notice->problemMark = problem;
  notice->recoveredMark = recovered;
  // The card gets no colour above because it depends on the message; both choices must be dark
  // enough for the light text.
  notice->problemColor = ui::Color(st.colors.textDark.r, st.colors.textDark.g, st.colors.textDark.b, 0.94f);
  notice->recoveredColor = st.colors.primaryDark;
  notice->problemSeconds = st.notice.problemSeconds;
  notice->recoveredSeconds = st.notice.recoveredSeconds;
  Ref<SaveNotice> self(notice);
  close->onClick.AddPersistentListener([self] {
    if (self) self->Dismiss();
  });
  banner->SetActive(false);
  return notice;
}

}  // namespace ridgeline::screens
