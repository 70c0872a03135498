/*
 * Runs a text script against the game, one command per line, by looking each line's first word up
 * in a table of named handlers. Load checks each command's name and word count before anything
 * runs, so handlers must be registered first. The caller then calls Tick once per frame; it runs
 * lines in order until one asks to wait, and calls that same handler again on the next Tick with
 * the time and frames counted since the line began. Handlers keep no state of their own between
 * calls: they decide from those counters and from the game. The core commands mostly need just the
 * engine, while the interface commands also need a Runtime.
 */
#include "app/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/runtime.h"
#include "content/game_scenes.h"
#include "core/data_manager.h"
#include "core/scene_management.h"
#include "platform/json/json.h"
#include "platform/scene/engine.h"
#include "run/fuel_tank.h"
#include "run/in_game_canvases.h"

namespace ridgeline::app {

// The stream is held by reference, since streams cannot be copied, so it must outlive the runner.
ScriptRunner::ScriptRunner(std::ostream& out) : out_(out) {}

// Registering a name again replaces the earlier handler. Load looks names up in this table, so a
// command added after Load does not rescue a script that was already refused.
void ScriptRunner::AddCommand(const std::string& name, CommandSpec command) {
  commands_[name] = std::move(command);
}

// Parses the whole script and rewinds to its start. The first bad line stops the parse with its
// number, so a typo near the end is reported before the first command has touched the game. Values
// such as numbers or control names are not checked here; each handler does that when its line
// runs.
bool ScriptRunner::Load(const std::string& text, std::string* error) {
  lines_.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // Splitting on whitespace also drops the carriage return of a Windows line ending from the
    // words. The raw text keeps it, which is why RestOfLine trims it later.
    std::istringstream words(raw);
    ScriptLine line;
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    line.number = number;
    line.text = raw;
    std::string w;
    while (words >> w) line.words.push_back(w);
    // The emptiness test has to come first, because the second test reads the first word. A '#'
    // marks a comment only at the start of the first word: "echo #1" is an ordinary command.
    if (line.words.empty() || line.words[0][0] == '#') continue;
    auto it = commands_.find(line.words[0]);
    if (it == commands_.end()) {
      if (error)
        *error = "line " + std::to_string(number) + ": unknown command \"" + line.words[0] + "\": " + raw;
      return false;
    }
    // The command's own name is not an argument: "wait 2" has two words and one argument, which
    // fits wait's limits of 1 and 1.
    int args = static_cast<int>(line.words.size()) - 1;
    if (args < it->second.minArgs || args > it->second.maxArgs) {
      if (error) *error = "line " + std::to_string(number) + ": usage: " + it->second.usage + ": " + raw;
      return false;
    }
    // The line is moved from here, so nothing below may read it.
    lines_.push_back(std::move(line));
  }
  return true;
}

// Reads the file in one go and passes it to Load. An empty file loads as a script with no lines,
// for which Tick reports Done at once.
bool ScriptRunner::LoadFile(const std::string& path, std::string* error) {
  std::error_code ec;
  // Folders are tested first because some platforms let a stream open one and fail only on
  // reading. With the error code the test does not throw; for a missing path it gives false, and
  // the open below reports the problem.
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = "the script " + path + " is a folder, not a file";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read the script " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Load(text.str(), error);
}

// Finished commands follow one another within a single Tick, so ten quick lines take no frames
// between them; only Wait hands control back to let a frame pass. Done from here means the script
// has run out of lines, not that one command finished.
StepOutcome ScriptRunner::Tick(Engine& engine, float frameSeconds) {
  // The counters grow only for a line that is already waiting. The frame that led up to a
  // command's first call is therefore not charged to it, and that first call sees zero elapsed
  // time and zero frames.
  if (started_) {
    // Waits count the time the world was given, not the wall clock: a frame longer than the engine's
    // limit simulates only that limit, and a slow machine must not end a wait before the world lived it.
    elapsed_ += std::min(std::max(0.0f, frameSeconds), engine.GetTime().maximumDeltaTime);
    ++frames_;
  }
  while (next_ < lines_.size()) {
    const ScriptLine& line = lines_[next_];
    if (!started_) {
      started_ = true;
      elapsed_ = 0.0;
      frames_ = 0;
    }
    CommandContext ctx{engine, runtime_, out_, line, elapsed_, frames_, {}};
    // The lookup relies on Load having accepted the name; with operator[], an unknown one would
    // insert an empty entry. The context refers to the current line, so a handler must not reload
    // the script while it runs.
    StepOutcome r = commands_[line.words[0]].run(ctx);
    if (r == StepOutcome::Wait) return r;
    // Cleared for every outcome but Wait, so that the next line starts its own count instead of
    // inheriting this one's time.
    started_ = false;
    if (r == StepOutcome::Fail) {
      error_ = "line " + std::to_string(line.number) + ": " + line.text +
               (ctx.error.empty() ? "" : " — " + ctx.error);
      return r;
    }
    ++next_;
    // Quit is returned after the step forward, so the quit line counts as done and the lines after
    // it do not run in this Tick.
    if (r == StepOutcome::Quit) return r;
  }
  return StepOutcome::Done;
}

namespace {

// Script numbers are finite: "nan" would make a wait endless and an axis poison the physics.
bool ParseNumber(const std::string& s, double& out) {
  // The whole word must be used up, so "1.5s" is refused although it starts with a number, and so
  // is "+1", since from_chars takes no plus sign. It also ignores the locale: the decimal mark is
  // a point everywhere. A refused word may still have changed `out`, so callers use it only on
  // success.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Lets a handler store its reason and return in one expression. Tick adds the line number and
// text, so `why` need not repeat them.
StepOutcome Fail(CommandContext& c, std::string why) {
  c.error = std::move(why);
  return StepOutcome::Fail;
}

// A day of game time and a billion frames: beyond these a script is broken, not patient.
constexpr double kLongestWaitSeconds = 86400.0;
// This bound also keeps the cast to long in "frames" within range where long has 32 bits.
constexpr double kMostFrames = 1e9;

// Scene loads and the intro clip take a while; expectations give them this long (game time) to come true.
constexpr double kLoadPatienceSeconds = 30.0;

}  // namespace

void AddCoreCommands(ScriptRunner& r) {
  r.AddCommand("wait", {1, 1, "wait SECONDS", [](CommandContext& c) {
                          double s = 0;
                          if (!ParseNumber(c.line.words[1], s) || s < 0 || s > kLongestWaitSeconds)
                            return Fail(c, "SECONDS must be a number from 0 to " +
                                               std::to_string(long(kLongestWaitSeconds)));
                          // The small tolerance absorbs rounding in the summed frame times, which
                          // could otherwise cost one more frame. With frames of 0.125 s, "wait
                          // 0.5" is Done on the fourth Tick after the one that began it; "wait 0"
                          // is Done at once.
                          return c.elapsed + 1e-9 >= s ? StepOutcome::Done : StepOutcome::Wait;
                        }});
  r.AddCommand("frames",
               {1, 1, "frames N", [](CommandContext& c) {
                  double n = 0;
                  if (!ParseNumber(c.line.words[1], n) || n < 0 || n > kMostFrames || n != std::floor(n))
                    return Fail(c, "N must be a whole number from 0 to " + std::to_string(long(kMostFrames)));
                  // "frames 2" waits on its first call with the count at 0, waits again at 1 and
                  // is Done at 2, so two frames pass. "frames 0" lets none pass.
                  return c.frames >= static_cast<long>(n) ? StepOutcome::Done : StepOutcome::Wait;
                }});
  r.AddCommand("expect-scene", {1, 1, "expect-scene NAME", [](CommandContext& c) {
                                  // The name is compared before the time, so a scene that is
                                  // already active passes without a wait, and one that arrives on
                                  // the very frame the patience runs out still passes.
                                  if (c.engine.ActiveSceneName() == c.line.words[1]) return StepOutcome::Done;
                                  if (c.elapsed < kLoadPatienceSeconds) return StepOutcome::Wait;
                                  return Fail(c, "the scene is \"" + c.engine.ActiveSceneName() + "\"");
                                }});
  r.AddCommand("load-world",
               {2, 3, "load-world NAME VEHICLE [--unlocked]", [](CommandContext& c) {
                  // All the checks come before the first assignment to the controller, so a
                  // refused command leaves the selected map and vehicle as they were.
                  auto flow = SceneManagement::instance;
                  if (!flow) return Fail(c, "no scene controller yet (the menu has not loaded)");
                  int world = SceneManagement::WorldIndex(c.line.words[1]);
                  if (world < 0) return Fail(c, "no world named \"" + c.line.words[1] + "\"");
                  double v = 0;
                  auto dm = DataManager::instance;
                  // Without a data manager there is no vehicle list to measure, so only vehicle 0
                  // is accepted and the lock check further down finds nothing locked.
                  int count = dm ? static_cast<int>(dm->data.vehicles.size()) : 1;
                  // The range is tested before the cast to int, since converting a double that int
                  // cannot hold is undefined. The last test refuses fractions: 1.5 becomes 1 and
                  // differs.
                  if (!ParseNumber(c.line.words[2], v) || v < 0 || v >= count || v != static_cast<int>(v))
                    return Fail(c, "VEHICLE must be a vehicle number from 0 to " + std::to_string(count - 1));
                  const bool unlocked = c.line.words.size() > 3;
                  if (unlocked && c.line.words[3] != "--unlocked")
                    return Fail(c, "the third word may only be --unlocked");
                  std::string locked =
                      dm ? SceneManagement::LockedContent(dm->data, world, static_cast<int>(v)) : "";
                  if (!locked.empty() && !unlocked)
                    return Fail(c, locked + ": unlock it in the menu first, or add --unlocked");
                  // The map must be set before Load, because the scene name is taken from the
                  // controller's activeMap. The vehicle goes both to the selector, when there is
                  // one, and to the controller itself. Done follows the Load call directly; use
                  // expect-scene to wait for the world by name.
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
                                  // Holds back while a load is running, unless the Intro scene is
                                  // already active. Once the patience is used up it tries the
                                  // popup anyway, so a stuck load ends in a clear failure rather
                                  // than an endless wait.
                                  if (c.engine.LoadInProgress() && c.engine.ActiveSceneName() != "Intro" &&
                                      c.elapsed < kLoadPatienceSeconds)
                                    return StepOutcome::Wait;
                                  return content::AcceptTerms(c.engine)
                                             ? StepOutcome::Done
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
  r.AddCommand("print-distance", {0, 0, "print-distance", [](CommandContext& c) {
                                    auto* hud = c.engine.FindComponent<InGameCanvases>();
                                    if (!hud) return Fail(c, "no run is under way");
                                    // The cast drops the fraction rather than rounding: 812.9
                                    // prints as 812.
                                    c.out << "distance: " << static_cast<long>(hud->GetDistance()) << " m"
                                          << std::endl;
                                    return StepOutcome::Done;
                                  }});
  // A test aid: a run whose tank is nearly dry ends within seconds of driving, as any run ends.
  r.AddCommand("fuel", {1, 1, "fuel FRACTION", [](CommandContext& c) {
                          double f = 0;
                          if (!ParseNumber(c.line.words[1], f) || f < 0 || f > 1)
                            return Fail(c, "FRACTION must be a number from 0 to 1");
                          auto* tank = c.engine.FindComponent<FuelTank>();
                          if (!tank) return Fail(c, "no run is under way");
                          // The fraction is of the full tank, not of what is left: 0.05 with a
                          // maxFuel of 60 leaves 3, whatever the tank held before.
                          tank->fuel = static_cast<float>(f) * tank->maxFuel;
                          return StepOutcome::Done;
                        }});
  r.AddCommand("print-frame-stats", {0, 0, "print-frame-stats", [](CommandContext& c) {
                                       if (!c.runtime) return Fail(c, "no frames are drawn in this run");
                                       // Taking the statistics also restarts the count, so each
                                       // print covers the frames since the previous one. Printing
                                       // once before a stretch of driving leaves the next print
                                       // with that stretch alone.
                                       c.out << "frame-stats: " << FrameStatsJson(c.runtime->TakeFrameStats())
                                             << std::endl;
                                       return StepOutcome::Done;
                                     }});
  r.AddCommand("quit", {0, 0, "quit", [](CommandContext&) { return StepOutcome::Quit; }});
}

}  // namespace ridgeline::app

namespace ridgeline::app {

namespace {

// Names are matched exactly, including case, and several may share a key: Enter, Return and Submit
// all press Return. The table is built on the first call and kept.
std::optional<Key> KeyByName(const std::string& name) {
  static const std::map<std::string, Key> keys = {
      {"Escape", Key::Escape}, {"Back", Key::Escape}, {"Enter", Key::Return}, {"Return", Key::Return},
      {"Submit", Key::Return}, {"Space", Key::Space}, {"Up", Key::Up},        {"Down", Key::Down},
      {"Left", Key::Left},     {"Right", Key::Right}, {"W", Key::W},          {"A", Key::A},
      {"S", Key::S},           {"D", Key::D},         {"Q", Key::Q},          {"E", Key::E},
      {"F11", Key::F11},       {"F12", Key::F12},     {"Tab", Key::Tab},
  };
  auto it = keys.find(name);
  if (it == keys.end()) return std::nullopt;
  return it->second;
}

// Turns an interface result into a step outcome, carrying its message over as the reason that Tick
// reports.
StepOutcome FromUi(CommandContext& c, const ui::UiResult& r) {
  if (r.ok) return StepOutcome::Done;
  c.error = r.message;
  return StepOutcome::Fail;
}

// The words from `first` on, as written on the line (texts keep their inner spacing).
std::string RestOfLine(const ScriptLine& line, size_t first) {
  if (first >= line.words.size()) return {};
  const std::string& text = line.text;
  size_t at = 0;
  // Each search starts where the previous word ended, so repeated words are not confused. For
  // "expect-text Title Best  run" with `first` 2, the position goes to 11, then 17, and the rest
  // is "Best  run" with both spaces. The words were cut from this same text, so each search finds
  // its word.
  for (size_t i = 0; i < first; ++i) {
    at = text.find(line.words[i], at);
    at += line.words[i].size();
  }
  at = text.find_first_not_of(" \t", at);
  std::string rest = at == std::string::npos ? "" : text.substr(at);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r' || rest.back() == '\t')) rest.pop_back();
  return rest;
}

// A print-ui row as JSON: path, kind, text, value, interactable, focused, rect {x, y, w, h}.
struct ControlRow {
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    template <typename V>
    void Visit(V& v) {
      v("x", x);
      v("y", y);
      v("w", w);
      v("h", h);
    }
  };
  std::string path, kind, text;
  std::optional<double> value;
  bool interactable = false, focused = false;
  Box rect;
  template <typename V>
  void Visit(V& v) {
    v("path", path);
    v("kind", kind);
    v("text", text);
    v("value", value);
    v("interactable", interactable);
    v("focused", focused);
    v("rect", rect);
  }
};

// A stick's row reads both of its axes where other rows have a value.
struct StickRow {
  ControlRow row;
  double x = 0, y = 0;
  template <typename V>
  void Visit(V& v) {
    v("path", row.path);
    v("kind", row.kind);
    v("text", row.text);
    v("x", x);
    v("y", y);
    v("interactable", row.interactable);
    v("focused", row.focused);
    v("rect", row.rect);
  }
};

std::string RowJson(const ui::ControlInfo& c) {
  // Position and size are rounded separately, halves away from zero: x 10.4 with w 20.4 gives 10
  // and 20, though the true right edge is 30.8. Treat the printed edges as accurate to about a
  // pixel.
  ControlRow row{c.path,
                 c.kind,
                 c.text,
                 c.value,
                 c.interactable,
                 c.focused,
                 {static_cast<int>(std::lround(c.rect.x)), static_cast<int>(std::lround(c.rect.y)),
                  static_cast<int>(std::lround(c.rect.w)), static_cast<int>(std::lround(c.rect.h))}};
  // Only a control with a two-axis reading takes the stick form, which leaves out `value` and
  // writes x and y instead.
  if (!c.reading) return json::Write(row);
  StickRow stick{row, c.reading->x, c.reading->y};
  return json::Write(stick);
}

// Interface commands need the running game's interface.
bool NeedRuntime(CommandContext& c) {
  if (c.runtime) return true;
  c.error = "this run has no interface";
  return false;
}

}  // namespace

void AddInterfaceCommands(ScriptRunner& r) {
  r.AddCommand("click", {1, 1, "click NAME", [](CommandContext& c) {
                           if (!NeedRuntime(c)) return StepOutcome::Fail;
                           return FromUi(c, c.runtime->Automation().Click(c.line.words[1]));
                         }});
  // For a screen only some saves show (a new player's PLAY skips the worlds): presses NAME when it
  // is on screen and goes on either way.
  r.AddCommand("click-if-visible", {1, 1, "click-if-visible NAME", [](CommandContext& c) {
                                      if (!NeedRuntime(c)) return StepOutcome::Fail;
                                      auto& bot = c.runtime->Automation();
                                      // Being off screen is the one failure forgiven here. If the
                                      // control is visible but the click itself fails, the script
                                      // still stops.
                                      if (!bot.ExpectVisible(c.line.words[1])) return StepOutcome::Done;
                                      return FromUi(c, bot.Click(c.line.words[1]));
                                    }});
  r.AddCommand("focus", {1, 1, "focus NAME", [](CommandContext& c) {
                           if (!NeedRuntime(c)) return StepOutcome::Fail;
                           return FromUi(c, c.runtime->Automation().Focus(c.line.words[1]));
                         }});
  // A key goes through the input layer, as a player's press would: down now, up a frame later.
  r.AddCommand("key", {1, 1, "key NAME (Escape, Enter, Up, Down, Left, Right, Space, W, A, S, D ...)",
                       [](CommandContext& c) {
                         if (!NeedRuntime(c)) return StepOutcome::Fail;
                         auto key = KeyByName(c.line.words[1]);
                         if (!key) {
                           c.error = "no key named \"" + c.line.words[1] + "\"";
                           return StepOutcome::Fail;
                         }
                         // The press and the release fall in different Ticks so that a frame runs
                         // in between; sent together, no frame would run with the key down. The
                         // frame count tells the two calls apart.
                         if (c.frames == 0) {
                           c.runtime->Input().InjectKeyDown(*key);
                           return StepOutcome::Wait;
                         }
                         c.runtime->Input().InjectKeyUp(*key);
                         return StepOutcome::Done;
                       }});
  // A line of the script's own in its output, so a reader can tell where each step's output begins.
  r.AddCommand("echo", {1, 64, "echo TEXT", [](CommandContext& c) {
                          c.out << RestOfLine(c.line, 1) << std::endl;
                          return StepOutcome::Done;
                        }});
  // A key kept down while the script goes on (a remote's arrow held to drive), until its release.
  for (bool down : {true, false})
    r.AddCommand(down ? "hold" : "release",
                 {1, 1, down ? "hold NAME" : "release NAME", [down](CommandContext& c) {
                    if (!NeedRuntime(c)) return StepOutcome::Fail;
                    auto key = KeyByName(c.line.words[1]);
                    if (!key) return Fail(c, "no key named \"" + c.line.words[1] + "\"");
                    // `down` is captured by value because the loop variable is gone by the time
                    // the script runs. Neither command remembers what is held, so the script
                    // itself must pair each hold with a release.
                    if (down)
                      c.runtime->Input().InjectKeyDown(*key);
                    else
                      c.runtime->Input().InjectKeyUp(*key);
                    return StepOutcome::Done;
                  }});
  r.AddCommand("axis",
               {2, 3, "axis NAME VALUE [Y]", [](CommandContext& c) {
                  if (!NeedRuntime(c)) return StepOutcome::Fail;
                  double x = 0, y = 0;
                  // Y is parsed only when it was given and otherwise stays 0, so "axis NAME 1"
                  // pushes a joystick fully along x alone.
                  if (!ParseNumber(c.line.words[2], x) || x < -1 || x > 1 ||
                      (c.line.words.size() > 3 && (!ParseNumber(c.line.words[3], y) || y < -1 || y > 1)))
                    return Fail(c, "values must be numbers from -1 to 1");
                  const std::string& name = c.line.words[1];
                  // Named input axes are held like a stick; anything else is an on-screen joystick.
                  if (name == "Horizontal" || name == "Vertical" || name == "Mouse X" || name == "Mouse Y") {
                    c.runtime->Input().InjectAxis(name, static_cast<float>(x));
                    return StepOutcome::Done;
                  }
                  return FromUi(
                      c, c.runtime->Automation().Axis(name, static_cast<float>(x), static_cast<float>(y)));
                }});
  r.AddCommand("expect-visible", {1, 1, "expect-visible NAME", [](CommandContext& c) {
                                    if (!NeedRuntime(c)) return StepOutcome::Fail;
                                    // Looks once and fails at once if the control is not there;
                                    // wait-visible is the patient form.
                                    return FromUi(c, c.runtime->Automation().ExpectVisible(c.line.words[1]));
                                  }});
  // Waits (game time) for a control to come on screen: the end of a run, a popup after a delay.
  r.AddCommand(
      "wait-visible",
      {1, 2, "wait-visible NAME [SECONDS]", [](CommandContext& c) {
         if (!NeedRuntime(c)) return StepOutcome::Fail;
         double limit = 600.0;
         if (c.line.words.size() > 2 &&
             (!ParseNumber(c.line.words[2], limit) || limit < 0 || limit > kLongestWaitSeconds))
           return Fail(c, "SECONDS must be a number from 0 to " + std::to_string(long(kLongestWaitSeconds)));
         // Visibility is checked before the limit, so a limit of 0 still gives one look, and a
         // control that appears on the last frame counts.
         auto r = c.runtime->Automation().ExpectVisible(c.line.words[1]);
         if (r.ok) return StepOutcome::Done;
         if (c.elapsed < limit) return StepOutcome::Wait;
         return Fail(
             c, "still hidden after " + c.line.words[2 < c.line.words.size() ? 2 : 1] + " s: " + r.message);
       }});
  // A scene object by exact name, active in the hierarchy (vehicles, ghosts, placements).
  r.AddCommand("expect-object", {1, 1, "expect-object NAME", [](CommandContext& c) {
                                   auto all = c.engine.FindObjectsByName(c.line.words[1]);
                                   // Several objects may share a name, and one active among them
                                   // is enough. The failure tells a name that does not exist from
                                   // one whose objects are all inactive. This asks the engine
                                   // directly, so it needs no Runtime.
                                   for (SceneObject* o : all)
                                     if (o->ActiveInHierarchy()) return StepOutcome::Done;
                                   return Fail(c, all.empty() ? "no object named '" + c.line.words[1] + "'"
                                                              : "'" + c.line.words[1] + "' is inactive");
                                 }});
  r.AddCommand("expect-hidden", {1, 1, "expect-hidden NAME", [](CommandContext& c) {
                                   if (!NeedRuntime(c)) return StepOutcome::Fail;
                                   return FromUi(c, c.runtime->Automation().ExpectHidden(c.line.words[1]));
                                 }});
  r.AddCommand("expect-text", {2, 64, "expect-text NAME TEXT", [](CommandContext& c) {
                                 if (!NeedRuntime(c)) return StepOutcome::Fail;
                                 // The text is taken from the raw line rather than joined from
                                 // words, so double spaces inside it are compared as written.
                                 return FromUi(c, c.runtime->Automation().ExpectText(c.line.words[1],
                                                                                     RestOfLine(c.line, 2)));
                               }});
  r.AddCommand("expect-interactable", {1, 1, "expect-interactable NAME", [](CommandContext& c) {
                                         if (!NeedRuntime(c)) return StepOutcome::Fail;
                                         return FromUi(
                                             c, c.runtime->Automation().ExpectInteractable(c.line.words[1]));
                                       }});
  // One JSON line per control on screen, for tools and tests that read the interface as a player would.
  r.AddCommand("print-ui", {0, 1, "print-ui [NAME]", [](CommandContext& c) {
                              if (!NeedRuntime(c)) return StepOutcome::Fail;
                              std::vector<ui::ControlInfo> rows;
                              auto found = c.runtime->Automation().Describe(
                                  c.line.words.size() > 1 ? c.line.words[1] : "", rows);
                              // A failed lookup ends the command before anything is printed, so a
                              // reader gets either all the rows or none.
                              if (!found) return FromUi(c, found);
                              for (const ui::ControlInfo& row : rows) c.out << RowJson(row) << '\n';
                              c.out << std::flush;
                              return StepOutcome::Done;
                            }});
  r.AddCommand("click-text", {1, 64, "click-text TEXT", [](CommandContext& c) {
                                if (!NeedRuntime(c)) return StepOutcome::Fail;
                                return FromUi(c, c.runtime->Automation().ClickText(RestOfLine(c.line, 1)));
                              }});
  r.AddCommand("screenshot", {1, 1, "screenshot FILE", [](CommandContext& c) {
                                if (!NeedRuntime(c)) return StepOutcome::Fail;
                                // The request is made on the first call only; repeating it on each
                                // Tick would keep the shot pending. The picture is written during
                                // a later Frame, hence the wait.
                                if (c.frames == 0) {
                                  c.runtime->RequestScreenshot(c.line.words[1]);
                                  return StepOutcome::Wait;
                                }
                                // Pending must be tested before the error, since until the new
                                // shot is taken the error text still belongs to an earlier one.
                                if (c.runtime->ScreenshotPending()) return StepOutcome::Wait;
                                if (!c.runtime->ScreenshotError().empty())
                                  return Fail(c, c.runtime->ScreenshotError());
                                return StepOutcome::Done;
                              }});
}

}  // namespace ridgeline::app
