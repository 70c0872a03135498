/*
 * Turns the argument list into one Options value, or into an error text and nothing. The first
 * argument picks one of four paths: a subcommand whose words are only collected, drive, soak, or
 * the plain game flags. Each path has its own loop and returns by itself, so a flag known to one
 * is refused by another unless both list it. Parsing stops at the first bad argument, and a
 * repeated flag keeps its last value. The usage text is written by hand and has to follow every
 * change to the flags or their limits.
 */
#include "app/command_line.h"

#include <charconv>

namespace ridgeline::app {

namespace {
// Bounds that keep every number meaningful after conversion: a vehicle number must survive the cast
// to int, a frame count must stay a count a run could reach.
constexpr long kMaxVehicleNumber = 999;
// One day, 86400 seconds; soak divides it by 60 for its own limit of 1440 minutes.
constexpr long kMaxDriveSeconds = 24 * 3600;
constexpr long kMaxFrames = 1'000'000'000;

// True only when the whole text is a number that fits a long: "12" passes, while "", "12s", "1.5"
// and "+12" do not. A negative number passes, so callers check the range themselves.
bool ParseLong(const std::string& s, long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The unsigned 32-bit type sets the range: "-1" and "4294967296" both fail to parse. The result is
// written only on success, so a seed of 0 stays distinct from no seed at all.
bool ParseSeed(const std::string& s, std::optional<uint32_t>& out) {
  uint32_t n = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = n;
  return true;
}
constexpr const char* kSeedError = "--seed needs a whole number from 0 to 4294967295";
}  // namespace

// A raw string, printed with its spaces and line breaks as they stand here. Figures such as
// 1280x720 repeat the defaults in Options and must be changed along with them.
std::string UsageText() {
  return R"(usage: ridgeline [options]
       ridgeline prefs list | get KEY | set KEY (--int N | --float X | --text S) [--force] | delete KEY | clear
       ridgeline sounds render DIR   (write every game sound as a WAV file and check its levels)
       ridgeline notifications [list | refuse | allow]
                     (the scheduled reminders; refuse or allow the permission to post them)
       ridgeline drive --world NAME --vehicle N [--autodrive] [--headless] [--data-dir DIR] [--max-seconds S]
                     [--seed N] [--screenshot FILE] [--unlocked]
                     (one run; prints a JSON line with the distance, score, coins, ghost and timings;
                     a vehicle or world the player has not unlocked is refused with exit 2 unless
                     --unlocked is given, for tests and tuning)
       ridgeline soak [--minutes N] [--minutes-per-world M] [--vehicle N] [--drawn] [--width W --height H]
                     [--data-dir DIR]
                     (headless: world after world with a full tank; a JSON line of memory and lists
                     each minute of game time, then a summary; exits 1 on a NaN or growing memory;
                     --drawn draws it in a window of W x H, offscreen without a display)
       ridgeline --help

Options:
  --headless          run the whole game without a window, GL or an audio device; frame time is
                      fixed at 1/60 s so a run is reproducible
  --data-dir DIR      keep saves, settings, logs and caches in DIR (default: $XDG_DATA_HOME/ridgeline,
                      else ~/.local/share/ridgeline); applies to every command
  --scene NAME        start straight in scene NAME (Intro, Menu, Empty, Forest, Desert, Mountains, Moon),
                      with the long-lived managers created first as the menu creates them
  --frames N          stop after N frames
  --tv                behave as on a TV box (remote control, hand pointer)
  --ads-offline       the advert service sees no network: adverts fail to load and the internet popup
                      explains it
  --ads-fill RATE     share of advert loads that get an advert, 0 to 1 (default 1)
  --width W --height H  window size (default 1280x720)
  --script FILE       run an automation script, one command a line:
                        wait SECONDS | frames N | expect-scene NAME | load-world NAME VEHICLE [--unlocked] | menu |
                        accept-terms | save | print-data | quit
                      expect-scene waits up to 30 s of game time for the scene to be active;
                      a failed expectation prints the line and exits 1
  --screenshot FILE   write a PNG of the screen after the frames given by --frames
  --hide-ui           draw no interface over the scene (it still lays out and takes input), for
                      pictures of a world alone
  --seed N            seed of the game's random draws (0 to 4294967295), so a run can be repeated; headless
                      runs and drives use a fixed seed unless given one, a windowed game the clock
  --demo              a short headless tour of the game that says what it did
  --help              this text
)";
}

// args[0] is the first real argument, not the program name. A value is taken as it stands even
// when it begins with dashes, so "--scene --tv" asks for a scene called "--tv". An empty list
// gives the defaults.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string* error) {
  Options o;
  // Callers may pass a null error when they only need to know that parsing failed.
  auto fail = [&](const std::string& why) -> std::optional<Options> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Used only by the plain flags at the end, where the value helper and the loop both move it.
  size_t i = 0;
  // Subcommands come first; the global --data-dir may appear anywhere.
  if (!args.empty() && (args[0] == "prefs" || args[0] == "sounds" || args[0] == "notifications")) {
    // Starts at 0 so that the subcommand's name becomes command[0]: "prefs --data-dir d get KEY"
    // gives dataDir "d" and the command prefs, get, KEY.
    for (size_t k = 0; k < args.size(); ++k) {
      if (args[k] == "--data-dir") {
        // An empty folder name would fall back to the player's own saves: refuse it.
        if (k + 1 >= args.size() || args[k + 1].empty()) return fail("--data-dir needs a folder");
        o.dataDir = args[k + 1];
        ++k;
      } else {
        // Other words are not judged here, so a mistyped flag reaches the command's own code.
        o.command.push_back(args[k]);
      }
    }
    return o;
  }
  if (!args.empty() && args[0] == "drive") {
    DriveOptions d;
    bool haveWorld = false;
    for (size_t k = 1; k < args.size(); ++k) {
      const std::string& a = args[k];
      // Steps k onto the value only when there is one. A missing or empty value leaves k where it
      // was, and the caller turns the false into its own message.
      auto next = [&](std::string& out) {
        if (k + 1 >= args.size() || args[k + 1].empty()) return false;
        out = args[++k];
        return true;
      };
      std::string v;
      long n = 0;
      if (a == "--world") {
        if (!next(d.world)) return fail("--world needs a world name");
        haveWorld = true;
      } else if (a == "--vehicle") {
        // The order of the tests matters: n is compared only once a value was found and parsed.
        // 999 is accepted and 1000 refused; whether such a vehicle exists is not checked here.
        if (!next(v) || !ParseLong(v, n) || n < 0 || n > kMaxVehicleNumber)
          return fail("--vehicle needs a vehicle number (0 to " + std::to_string(kMaxVehicleNumber) + ")");
        d.vehicle = static_cast<int>(n);
      } else if (a == "--autodrive") {
        d.autodrive = true;
      } else if (a == "--unlocked") {
        d.unlocked = true;
      } else if (a == "--headless") {
        o.headless = true;
      } else if (a == "--data-dir") {
        if (!next(o.dataDir)) return fail("--data-dir needs a folder");
      } else if (a == "--screenshot") {
        if (!next(o.screenshot)) return fail("--screenshot needs a file name");
      } else if (a == "--seed") {
        if (!next(v) || !ParseSeed(v, o.seed)) return fail(kSeedError);
      } else if (a == "--max-seconds") {
        // Unlike a vehicle number, zero is refused: the run would reach its time limit at once.
        if (!next(v) || !ParseLong(v, n) || n <= 0 || n > kMaxDriveSeconds)
          return fail("--max-seconds needs a whole number of seconds from 1 to " +
                      std::to_string(kMaxDriveSeconds));
        d.maxSeconds = static_cast<double>(n);
      } else {
        return fail("unknown argument for drive: " + a);
      }
    }
    // Tested after the loop so that --world may stand anywhere among the drive arguments.
    if (!haveWorld) return fail("drive needs --world NAME (Forest, Desert, Mountains or Moon)");
    o.drive = d;
    // DriveRun::Tick waits for the menu, or the blank scene behind it, before it loads the world,
    // so the game has to start there.
    o.scene = "Menu";
    return o;
  }
  if (!args.empty() && args[0] == "soak") {
    SoakOptions so;
    for (size_t k = 1; k < args.size(); ++k) {
      const std::string& a = args[k];
      long n = 0;
      // Worked out before the flag is known, and k moves only in the branches that use the value,
      // so --drawn never swallows the next argument.
      bool haveValue = k + 1 < args.size() && !args[k + 1].empty();
      if (a == "--data-dir") {
        if (!haveValue) return fail("--data-dir needs a folder");
        o.dataDir = args[++k];
      } else if (a == "--minutes" || a == "--minutes-per-world") {
        if (!haveValue || !ParseLong(args[k + 1], n) || n < 1 || n > kMaxDriveSeconds / 60)
          return fail(a + " needs a whole number of minutes from 1 to " +
                      std::to_string(kMaxDriveSeconds / 60));
        (a == "--minutes" ? so.minutes : so.minutesPerWorld) = static_cast<double>(n);
        // The value was read through k + 1, so the step past it is made here, once it has passed.
        ++k;
      } else if (a == "--vehicle") {
        if (!haveValue || !ParseLong(args[k + 1], n) || n < 0 || n > kMaxVehicleNumber)
          return fail("--vehicle needs a vehicle number (0 to " + std::to_string(kMaxVehicleNumber) + ")");
        so.vehicle = static_cast<int>(n);
        ++k;
      } else if (a == "--drawn") {
        so.drawn = true;
      } else if (a == "--width" || a == "--height") {
        // A drawn soak in a smaller window: the same lists, less time per frame on a software renderer.
        if (!haveValue || !ParseLong(args[k + 1], n) || n < 64 || n > 16384)
          return fail(a + " needs a whole number from 64 to 16384");
        (a == "--width" ? o.width : o.height) = static_cast<int>(n);
        ++k;
      } else {
        return fail("unknown argument for soak: " + a);
      }
    }
    o.soak = so;
    // Headless follows from --drawn alone; soak has no --headless flag and refuses one as unknown.
    o.headless = !so.drawn;
    o.scene = "Menu";
    return o;
  }
  // Does for i what next does for k in the drive loop: it steps onto the value only when that is
  // present and not empty.
  auto value = [&](const std::string& flag, std::string& out) -> bool {
    if (i + 1 >= args.size() || args[i + 1].empty()) return false;
    out = args[++i];
    (void)flag;
    return true;
  };
  for (; i < args.size(); ++i) {
    // A reference to the argument itself, so it still names the flag after value has moved i on.
    const std::string& a = args[i];
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
      // The demo is headless by definition, so it needs no --headless beside it.
      o.headless = true;
    } else if (a == "--tv") {
      o.tv = true;
    } else if (a == "--hide-ui") {
      o.hideUi = true;
    } else if (a == "--ads-offline") {
      o.adsOffline = true;
    } else if (a == "--ads-fill") {
      double rate = -1;
      if (!value(a, v)) return fail("--ads-fill needs a rate from 0 to 1");
      auto r = std::from_chars(v.data(), v.data() + v.size(), rate);
      // Both ends are allowed. "0.5" passes; "50" is above 1, and "50%" leaves a character unread,
      // so both are refused.
      if (r.ec != std::errc() || r.ptr != v.data() + v.size() || rate < 0 || rate > 1)
        return fail("--ads-fill needs a rate from 0 to 1");
      o.adsFillRate = static_cast<float>(rate);
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still gives an error
      // instead of the help.
      o.help = true;
    } else if (a == "--data-dir") {
      if (!value(a, o.dataDir)) return fail("--data-dir needs a folder");
    } else if (a == "--seed") {
      if (!value(a, v) || !ParseSeed(v, o.seed)) return fail(kSeedError);
    } else if (a == "--scene") {
      if (!value(a, o.scene)) return fail("--scene needs a scene name");
    } else if (a == "--script") {
      if (!value(a, o.script)) return fail("--script needs a file");
    } else if (a == "--screenshot") {
      if (!value(a, o.screenshot)) return fail("--screenshot needs a file name");
    } else if (a == "--frames" || a == "--width" || a == "--height") {
      long n = 0;
      // One test serves three flags: --frames takes 0 to 1000000000, the two sizes 64 to 16384. So
      // "--frames 0" passes and "--width 63" does not.
      if (!value(a, v) || !ParseLong(v, n) || n < 0 || (a != "--frames" && (n < 64 || n > 16384)) ||
          (a == "--frames" && n > kMaxFrames))
        return fail(a + " needs a whole number" +
                    (a == "--frames" ? std::string(" (0 or more)") : " from 64 to 16384"));
      // A given 0 stays distinct from the default of -1, which means no limit.
      if (a == "--frames") o.frames = n;
      if (a == "--width") o.width = static_cast<int>(n);
      if (a == "--height") o.height = static_cast<int>(n);
    } else {
      return fail("unknown argument: " + a);
    }
  }
  return o;
}

}  // namespace ridgeline::app
