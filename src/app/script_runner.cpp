#include "app/script_runner.h"

#include <charconv>
#include <fstream>
#include <ostream>
#include <sstream>

#include "content/game_scenes.h"
#include "core/data_manager.h"
#include "core/scene_management.h"
#include "platform/json/json.h"
#include "platform/scene/engine.h"

namespace ridgeline::app {

ScriptRunner::ScriptRunner(std::ostream& out) : out_(out) {}

void ScriptRunner::AddCommand(const std::string& name, CommandSpec spec) { commands_[name] = std::move(spec); }

bool ScriptRunner::Load(const std::string& text, std::string* error) {
  lines_.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    std::istringstream words(raw);
    ScriptLine line;
    line.number = number;
    line.text = raw;
    std::string w;
    while (words >> w) line.words.push_back(w);
    if (line.words.empty() || line.words[0][0] == '#') continue;
    auto it = commands_.find(line.words[0]);
    if (it == commands_.end()) {
      if (error) *error = "line " + std::to_string(number) + ": unknown command \"" + line.words[0] + "\": " + raw;
      return false;
    }
    int args = static_cast<int>(line.words.size()) - 1;
    if (args < it->second.minArgs || args > it->second.maxArgs) {
      if (error) *error = "line " + std::to_string(number) + ": usage: " + it->second.usage + ": " + raw;
      return false;
    }
    lines_.push_back(std::move(line));
  }
  return true;
}

bool ScriptRunner::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read the script " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Load(text.str(), error);
}

StepOutcome ScriptRunner::Tick(Engine& engine, float frameSeconds) {
  if (started_) {
    elapsed_ += frameSeconds;
    ++frames_;
  }
  while (next_ < lines_.size()) {
    const ScriptLine& line = lines_[next_];
    if (!started_) {
      started_ = true;
      elapsed_ = 0.0;
      frames_ = 0;
    }
    CommandContext ctx{engine, out_, line, elapsed_, frames_, {}};
    StepOutcome r = commands_[line.words[0]].run(ctx);
    if (r == StepOutcome::Wait) return r;
    started_ = false;
    if (r == StepOutcome::Fail) {
      error_ = "line " + std::to_string(line.number) + ": " + line.text + (ctx.error.empty() ? "" : " — " + ctx.error);
      return r;
    }
    ++next_;
    if (r == StepOutcome::Quit) return r;
  }
  return StepOutcome::Done;
}

namespace {

bool ParseNumber(const std::string& s, double& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

StepOutcome Fail(CommandContext& c, std::string why) {
  c.error = std::move(why);
  return StepOutcome::Fail;
}

// Scene loads and the intro clip take a while; expectations give them this long (game time) to come true.
constexpr double kLoadPatienceSeconds = 30.0;

}  // namespace

void AddCoreCommands(ScriptRunner& r) {
  r.AddCommand("wait", {1, 1, "wait SECONDS", [](CommandContext& c) {
                          double s = 0;
                          if (!ParseNumber(c.line.words[1], s) || s < 0) return Fail(c, "SECONDS must be a number");
                          return c.elapsed + 1e-9 >= s ? StepOutcome::Done : StepOutcome::Wait;
                        }});
  r.AddCommand("frames", {1, 1, "frames N", [](CommandContext& c) {
                            double n = 0;
                            if (!ParseNumber(c.line.words[1], n) || n < 0) return Fail(c, "N must be a whole number");
                            return c.frames >= static_cast<long>(n) ? StepOutcome::Done : StepOutcome::Wait;
                          }});
  r.AddCommand("expect-scene", {1, 1, "expect-scene NAME", [](CommandContext& c) {
                                  if (c.engine.ActiveSceneName() == c.line.words[1])
                                    return StepOutcome::Done;
                                  if (c.elapsed < kLoadPatienceSeconds) return StepOutcome::Wait;
                                  return Fail(c, "the scene is \"" + c.engine.ActiveSceneName() + "\"");
                                }});
  r.AddCommand("load-world", {2, 2, "load-world NAME VEHICLE", [](CommandContext& c) {
                                auto flow = SceneManagement::instance;
                                if (!flow) return Fail(c, "no scene controller yet (the menu has not loaded)");
                                int world = SceneManagement::WorldIndex(c.line.words[1]);
                                if (world < 0) return Fail(c, "no world named \"" + c.line.words[1] + "\"");
                                double v = 0;
                                auto dm = DataManager::instance;
                                int count = dm ? static_cast<int>(dm->data.vehicles.size()) : 1;
                                if (!ParseNumber(c.line.words[2], v) || v < 0 || v >= count || v != static_cast<int>(v))
                                  return Fail(c, "VEHICLE must be a vehicle number from 0 to " + std::to_string(count - 1));
                                flow->SetActiveMap(world);
                                if (flow->vehicleSelector) flow->vehicleSelector->activeVehicle = static_cast<int>(v);
                                flow->vehicle = static_cast<int>(v);
                                flow->isMenu = false;
                                flow->Load(SceneManagement::SceneName(flow->activeMap));
                                return StepOutcome::Done;
                              }});
  r.AddCommand("menu", {0, 0, "menu", [](CommandContext& c) {
                          if (!SceneManagement::instance) return Fail(c, "no scene controller yet");
                          SceneManagement::instance->LoadMenu();
                          return StepOutcome::Done;
                        }});
  r.AddCommand("accept-terms", {0, 0, "accept-terms", [](CommandContext& c) {
                                  if (c.engine.LoadInProgress() && c.engine.ActiveSceneName() != "Intro" &&
                                      c.elapsed < kLoadPatienceSeconds)
                                    return StepOutcome::Wait;
                                  return content::AcceptTerms(c.engine) ? StepOutcome::Done
                                                                        : Fail(c, "the terms popup is not showing");
                                }});
  r.AddCommand("save", {0, 0, "save", [](CommandContext& c) {
                          if (!DataManager::instance) return Fail(c, "no data manager yet");
                          DataManager::instance->SaveData();
                          return StepOutcome::Done;
                        }});
  r.AddCommand("print-data", {0, 0, "print-data", [](CommandContext& c) {
                                if (!DataManager::instance) return Fail(c, "no data manager yet");
                                c.out << json::Write(DataManager::instance->data) << std::endl;
                                return StepOutcome::Done;
                              }});
  r.AddCommand("quit", {0, 0, "quit", [](CommandContext&) { return StepOutcome::Quit; }});
}

}  // namespace ridgeline::app
