/*
 * Runs text requests from the page as scripts, one at a time, each possibly spread over many
 * frames. Tick takes a request only when idle, steps it once per call and answers with the output
 * gathered so far when it ends.
 */
#include "app/page_console.h"

#include "app/advert_commands.h"
#include "platform/base/page_bridge.h"

namespace ridgeline::app {

PageLink PageLink::Browser() { return {PeekPageRequest, AnswerPageRequest}; }

PageConsole::PageConsole(PageLink link) : link_(std::move(link)), runner_(out_) {
  AddCoreCommands(runner_);
  AddInterfaceCommands(runner_);
  AddAdvertCommands(runner_);
}

void PageConsole::Tick(Engine& engine, float frameSeconds) {
  if (!busy_) {
    auto request = link_.peek();
    if (!request) return;
    // str("") drops the previous request's text, while clear() only resets the stream's error
    // flags; both are needed.
    out_.str("");
    out_.clear();
    std::string error;
    if (!runner_.Load(*request, &error)) {
      link_.answer(error, false);
      return;
    }
    busy_ = true;
  }
  StepOutcome r = runner_.Tick(engine, frameSeconds);
  if (r == StepOutcome::Wait) return;
  busy_ = false;
  // A page cannot end the game it shows: quit answers like any finished request.
  if (r == StepOutcome::Fail)
    link_.answer(out_.str() + "failed at " + runner_.Error(), false);
  else
    link_.answer(out_.str(), true);
}

}  // namespace ridgeline::app
