/*
 * Checks the real tree twice, once by running its source files through the include checker and
 * once by having CMake draw the library graph and searching it for a cycle. The other tests pin
 * the exact messages on small made-up input. For the include cases, Rules() and Library() give a
 * table and a set of files that yield no message together, so whatever a case reports comes from
 * the one file it adds or changes.
 */
#include "structure/include_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace ridgeline::structure {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers have to notice missing input
// themselves.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One string holds all messages, so a single comparison checks their text, number and order, and a
// failure prints them in full.
std::string Lines(const std::vector<std::string>& messages) {
  std::string out;
  for (const std::string& m : messages) out += m + "\n";
  return out;
}

// --- the tree -------------------------------------------------------------------------------------

TEST(IncludeRulesTest, EveryIncludeUnderSrcFollowsTheTable) {
  const fs::path src = fs::path(RIDGELINE_SOURCE_DIR) / "src";
  std::string error;
  auto rules = ParseIncludeRules(ReadAll(src / "include_rules.txt"), &error);
  // Has to be an ASSERT, as *rules is read further down.
  ASSERT_TRUE(rules) << "src/include_rules.txt: " << error;
  std::vector<SourceFile> files;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const std::string ext = e.path().extension().string();
    // Other files, the table among them, are left out. The paths are made relative to src and
    // written with forward slashes on every platform, because the checker compares them with the
    // names in the includes.
    if (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".inl")
      files.push_back({fs::relative(e.path(), src).generic_string(), ReadAll(e.path())});
  }
  // With no files there would be no forbidden include to find, and a wrong source folder could
  // pass unnoticed.
  ASSERT_FALSE(files.empty());
  std::vector<std::string> messages = CheckIncludes(*rules, files, "src/include_rules.txt");
  // Messages about a file start with its path from src/, while those about the table already carry
  // the name passed in above. The prefix gives both the same form.
  for (std::string& m : messages)
    if (!m.starts_with("src/")) m = "src/" + m;
  EXPECT_EQ(Lines(messages), "");
}

TEST(LibraryGraphTest, NoLibraryDependsOnItselfThroughOthers) {
  // The build tree, the graph and the log are all placed under this folder, away from the source
  // tree.
  test::TempDir dir;
  const fs::path dot = dir.path() / "libs.dot";
  // The paths are quoted because they may hold spaces. Both output streams go to the log, which is
  // printed only if the configure step fails.
  const std::string command = std::string("\"") + RIDGELINE_CMAKE_COMMAND + "\" -S \"" +
                              RIDGELINE_SOURCE_DIR + "\" -B \"" + (dir.path() / "build").string() +
                              "\" --graphviz=\"" + dot.string() + "\" > \"" +
                              (dir.path() / "cmake.log").string() + "\" 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(dir.path() / "cmake.log");
  const std::string graph = ReadAll(dot);
  // A graph without libraries also has no cycle, so the test first makes sure that a known library
  // was drawn.
  ASSERT_NE(graph.find("ridgeline_vehicle"), std::string::npos) << "no library graph in " << dot;
  EXPECT_EQ(FindLibraryCycle(graph), "");
}

// --- the checker ----------------------------------------------------------------------------------

constexpr const char* kRules = R"(
# engine
use platform/base:
use platform/scene: platform/base
use platform/physics: platform/base platform/scene
use platform/ui: platform/base platform/scene
use core: platform
use vehicle: platform core
use run: platform core vehicle
use content/worlds: platform core run
use content: platform core vehicle run content/worlds
third-party glm: glm/* @ platform/base public
third-party SDL: SDL.h SDL_*.h @ platform/ui
third-party FreeType: ft2build.h FT_* @ platform/ui
third-party Bullet: bt*.h BulletCollision/* @ platform/physics
exception run/old.cpp: SDL.h until the old reader goes
)";

// A value-returning function cannot use ASSERT, so a broken table is recorded as a failure and
// empty rules are returned in place of reading an empty optional.
IncludeRules Rules() {
  std::string error;
  auto rules = ParseIncludeRules(kRules, &error);
  EXPECT_TRUE(rules) << error;
  return rules.value_or(IncludeRules{});
}

// Files every case can include.
std::vector<SourceFile> Library() {
  // run/old.cpp breaks the SDL rule on purpose: without it the exception in kRules would be
  // reported as unused in every case. shapes.h reaches Bullet only through internal.h, which gives
  // the case about carried headers its two steps. math.h names glm openly, which is allowed
  // because that line of the table ends in "public".
  return {
      {"platform/base/math.h", "#pragma once\n#include <glm/glm.hpp>\n#include <vector>\n"},
      {"platform/scene/engine.h", "#include \"platform/base/math.h\"\n"},
      {"platform/physics/physics.h", "#include \"platform/scene/engine.h\"\n"},
      {"platform/physics/internal.h", "#include <btBulletDynamicsCommon.h>\n"},
      {"platform/physics/shapes.h", "#include \"platform/physics/internal.h\"\n"},
      {"platform/physics/world.cpp",
       "#include \"platform/physics/shapes.h\"\n#include <BulletCollision/x.h>\n"},
      {"platform/ui/font.cpp", "#include <ft2build.h>\n#include FT_FREETYPE_H\n#include <SDL.h>\n"},
      {"core/save.h", "#include \"platform/scene/engine.h\"\n"},
      {"vehicle/car.h", "#include \"core/save.h\"\n#include \"platform/physics/physics.h\"\n"},
      {"run/tank.h", "#include \"vehicle/car.h\"\n"},
      {"run/old.cpp", "#include <SDL.h>\n"},
      {"content/worlds/world.h", "#include \"run/tank.h\"\n"},
      {"content/screens/menu.h", "#include \"content/worlds/world.h\"\n#include \"run/tank.h\"\n"},
  };
}

// One file added to Library(). The line number in `expected` counts from the start of `text`.
struct CheckCase {
  const char* what;
  const char* path;
  const char* text;
  const char* expected;  // the one message, or "" for none
};

class IncludeCheckTest : public ::testing::TestWithParam<CheckCase> {};

// Comparing the whole output also proves that there is no second message. The newline is added
// because Lines ends each message with one, and an empty `expected` stays empty.
TEST_P(IncludeCheckTest, ReportsTheFileTheLineAndTheRule) {
  const CheckCase& c = GetParam();
  std::vector<SourceFile> files = Library();
  files.push_back({c.path, c.text});
  const std::string expected = *c.expected ? std::string(c.expected) + "\n" : "";
  EXPECT_EQ(Lines(CheckIncludes(Rules(), files)), expected) << c.what;
}

// Several cases depend on more than the include they show. wheel.cpp starts with a comment so that
// the number 2 proves lines are counted. road.cpp lies under both content and content/worlds; the
// longer one decides, and its line does not name content, so the parent is refused. body.cpp may
// use platform/physics, so its message comes only from what shapes.h carries. In button.cpp the
// file sits in an engine folder whose line names no game folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeCheckTest,
    ::testing::Values(
        CheckCase{"a folder it uses", "run/fill.cpp", "#include \"run/tank.h\"\n#include \"vehicle/car.h\"\n",
                  ""},
        CheckCase{"a name covers the folders under it", "core/save.cpp",
                  "#include <vector>\n#include \"platform/physics/physics.h\"\n", ""},
        CheckCase{"the reverse direction", "vehicle/wheel.cpp", "// fuel\n#include \"run/tank.h\"\n",
                  "vehicle/wheel.cpp:2: #include \"run/tank.h\": vehicle may not use run (use vehicle: "
                  "platform core)"},
        CheckCase{"the engine reaching into the game", "platform/ui/button.cpp", "#include \"core/save.h\"\n",
                  "platform/ui/button.cpp:1: #include \"core/save.h\": platform/ui may not use core (use "
                  "platform/ui: "
                  "platform/base platform/scene)"},
        CheckCase{"one engine folder into another", "platform/ui/pick.cpp",
                  "#include \"platform/physics/physics.h\"\n",
                  "platform/ui/pick.cpp:1: #include \"platform/physics/physics.h\": platform/ui may not use "
                  "platform/physics (use platform/ui: platform/base platform/scene)"},
        CheckCase{"a sub-library back into its parent", "content/worlds/road.cpp",
                  "#include \"content/screens/menu.h\"\n",
                  "content/worlds/road.cpp:1: #include \"content/screens/menu.h\": content/worlds may not "
                  "use content "
                  "(use content/worlds: platform core run)"},
        CheckCase{"a third-party header outside its folders", "run/keys.cpp",
                  "#include <cmath>\n#include <SDL.h>\n",
                  "run/keys.cpp:2: #include <SDL.h>: SDL only in platform/ui (third-party SDL)"},
        CheckCase{"a third-party header named by a macro", "content/text.cpp", "  #  include FT_FREETYPE_H\n",
                  "content/text.cpp:1: #include FT_FREETYPE_H: FreeType only in platform/ui (third-party "
                  "FreeType)"},
        CheckCase{
            "a header nobody listed", "core/net.cpp", "#include <curl/curl.h>\n",
            "core/net.cpp:1: #include <curl/curl.h>: not a standard header and in no 'third-party' line of "
            "the table"},
        CheckCase{
            "a third-party header carried through a header of its folder", "vehicle/body.cpp",
            "#include \"platform/physics/shapes.h\"\n",
            "vehicle/body.cpp:1: #include \"platform/physics/shapes.h\": brings in "
            "<btBulletDynamicsCommon.h> "
            "(Bullet), which stays inside platform/physics (a header of platform/physics that others include "
            "names no third-party header)"},
        CheckCase{"a public third-party header seen through", "run/speed.cpp",
                  "#include \"platform/base/math.h\"\n", ""},
        CheckCase{"an include that is no file under src/", "run/fill.cpp", "#include \"tank.h\"\n",
                  "run/fill.cpp:1: #include \"tank.h\": no such file under src/ (includes name the path from "
                  "src/)"},
        CheckCase{"a folder the table does not know", "economy/shop.cpp", "#include <vector>\n",
                  "economy/shop.cpp:1: its folder is in no 'use' line of the table"}));

TEST(IncludeCheckTest, AnExceptionThatNoLongerAppliesIsReported) {
  std::vector<SourceFile> files = Library();
  // Takes away the one include the exception excuses; the file itself stays, so only the exception
  // is left to report.
  for (SourceFile& f : files)
    if (f.path == "run/old.cpp") f.text = "#include <vector>\n";
  EXPECT_EQ(Lines(CheckIncludes(Rules(), files, "rules.txt")),
            "rules.txt:16: run/old.cpp no longer includes SDL.h: remove the exception\n");
}

// A whole table and the exact error expected for it.
struct TableCase {
  const char* text;
  const char* error;
};

class IncludeTableTest : public ::testing::TestWithParam<TableCase> {};

// The text is compared as well as the failure, since a table could be refused for another reason
// or at another line.
TEST_P(IncludeTableTest, AMalformedTableNamesItsLine) {
  std::string error;
  EXPECT_FALSE(ParseIncludeRules(GetParam().text, &error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeTableTest,
    ::testing::Values(
        TableCase{"use core: platform\nuses run: core\n", "line 2: unknown kind 'uses'"},
        TableCase{"use core platform\n",
                  "line 1: expected 'use', 'third-party' or 'exception', a name and a colon"},
        TableCase{"use core:\nuse run: core vehicle\n", "line 2: 'vehicle' is no folder of the table"},
        TableCase{"use core:\nuse core: platform\n", "line 2: a second 'use' line for core"},
        TableCase{"use core:\nthird-party SDL: SDL.h\n", "line 2: expected 'HEADER... @ FOLDER...'"},
        TableCase{"use core:\nthird-party SDL: SDL.h @ public\n", "line 2: no folder after '@'"},
        TableCase{"use core:\nexception core/a.cpp: SDL.h\n",
                  "line 2: expected 'exception FILE: HEADER REASON'"}));

TEST(LibraryGraphTest, ACycleOfLibrariesIsFoundWhateverTheEdgesKind) {
  // The closing brace is left out so that each check below can add its own ending. node4 points at
  // itself but is an egg, so its edges are dropped and the first check finds no cycle.
  const std::string dot = R"(digraph "ridgeline" {
    "node0" [ label = "ridgeline_app", shape = octagon ];
    "node1" [ label = "ridgeline_run", shape = octagon ];
    "node2" [ label = "ridgeline_vehicle", shape = octagon ];
    "node3" [ label = "ridgeline_core", shape = octagon ];
    "node4" [ label = "app_tests", shape = egg ];
    "node4" -> "node4"  // app_tests -> app_tests
    "node4" -> "node0"  // app_tests -> ridgeline_app
    "node0" -> "node1"  // ridgeline_app -> ridgeline_run
    "node1" -> "node2"  // ridgeline_run -> ridgeline_vehicle
    "node2" -> "node3" [ style = dotted ] // ridgeline_vehicle -> ridgeline_core
)";
  EXPECT_EQ(FindLibraryCycle(dot + "}\n"), "");
  // The search starts at node0 and has node0, node1 and node2 on its path when the added edge
  // leads back to node1. The cycle is cut from node1 on, so ridgeline_app is not in the text. The
  // edge is dotted to show that its style makes no difference.
  EXPECT_EQ(FindLibraryCycle(dot + "    \"node2\" -> \"node1\" [ style = dotted ]\n}\n"),
            "ridgeline_run -> ridgeline_vehicle -> ridgeline_run");
}

}  // namespace
}  // namespace ridgeline::structure
