#pragma once
// Automation scripts: one command a line, run between frames. Commands that wait (wait, frames,
// expect-scene) hold the script until their condition is met; everything else runs at once.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace ridgeline {
class Engine;
}

namespace ridgeline::app {

class Runtime;

enum class StepOutcome { Done, Wait, Fail, Quit };

struct ScriptLine {
  int number = 0;
  std::string text;
  std::vector<std::string> words;  // words[0] is the command
};

// What a running command can see and keep between the frames it waits.
struct CommandContext {
  Engine& engine;
  Runtime* runtime;  // null in runs without the interface (some tests)
  std::ostream& out;
  const ScriptLine& line;
  double elapsed = 0.0;  // seconds of frame time since the command began (as the engine clamps it)
  long frames = 0;       // frames since the command began
  std::string error;     // set with StepOutcome::Fail
};

using CommandHandler = std::function<StepOutcome(CommandContext&)>;

struct CommandSpec {
  int minArgs = 0, maxArgs = 0;
  std::string usage;
  CommandHandler run;
};

class ScriptRunner {
 public:
  explicit ScriptRunner(std::ostream& out);
  // Later subsystems add their own commands.
  void AddCommand(const std::string& name, CommandSpec command);
  // Reads and checks the whole script; false with `error` naming the line on an unknown command or a
  // wrong number of arguments.
  bool Load(const std::string& text, std::string* error);
  bool LoadFile(const std::string& path, std::string* error);
  // Runs commands until one waits. Call once per frame, before the frame.
  StepOutcome Tick(Engine& engine, float frameSeconds);
  void SetRuntime(Runtime* runtime) { runtime_ = runtime; }
  bool Finished() const { return next_ >= lines_.size(); }
  const std::string& Error() const { return error_; }

 private:
  std::ostream& out_;
  Runtime* runtime_ = nullptr;
  std::map<std::string, CommandSpec> commands_;
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  double elapsed_ = 0.0;
  long frames_ = 0;
  bool started_ = false;
  std::string error_;
};

// The commands every build has: wait, frames, expect-scene, load-world, menu, accept-terms, save,
// print-data, print-distance, fuel, quit.
void AddCoreCommands(ScriptRunner& runner);
// The interface and input commands: click, focus, key, axis, expect-visible, wait-visible,
// expect-hidden, expect-text, expect-interactable, expect-object, screenshot.
void AddInterfaceCommands(ScriptRunner& runner);

}  // namespace ridgeline::app
