#pragma once
// The checker behind the include rules of src/include_rules.txt (the table's own header says how to
// read it) and the cycle finder for the library graph CMake draws.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ridgeline::structure {

struct IncludeRules {
  struct Use {
    std::string folder;
    std::vector<std::string> uses;
  };
  struct ThirdParty {
    std::string name;
    std::vector<std::string> headers;  // patterns, * matches anything
    std::vector<std::string> folders;
    bool seenThrough = false;  // "public"
  };
  struct Exception {
    std::string file;
    std::string header;  // pattern
    int line = 0;
  };
  std::vector<Use> uses;
  std::vector<ThirdParty> thirdParty;
  std::vector<Exception> exceptions;
};

// Nothing with "line N: why" in *error when the table is malformed.
std::optional<IncludeRules> ParseIncludeRules(std::string_view text, std::string* error);

struct SourceFile {
  std::string path;  // from src/, as includes name it
  std::string text;
};

// One message per forbidden include, "FILE:LINE: #include X: why (the rule)", then one per exception
// that no longer applies, "TABLE:LINE: ...".
std::vector<std::string> CheckIncludes(const IncludeRules& rules, const std::vector<SourceFile>& files,
                                       std::string_view tableName = "include_rules.txt");

// The first cycle in a graph written by `cmake --graphviz`, as "a -> b -> a"; empty when there is none.
// Every edge counts, whatever its kind (public, private or interface).
std::string FindLibraryCycle(std::string_view dot);

}  // namespace ridgeline::structure
