/*
 * Reads a text table of folder rules, holds source files against it, and separately looks for a
 * cycle in a graph of libraries. The table is parsed first; a Checker made for that one call then
 * scans the includes of all files before it judges any, because a verdict on one file can depend
 * on what another includes. Quoted includes are judged by the folder they lead to, angle-bracket
 * and macro includes by the third-party patterns. Stale exceptions come last, since only a full
 * pass shows which were needed. The cycle finder shares no state with the rest.
 */
#include "structure/include_rules.h"

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace ridgeline::structure {

namespace {

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// * matches any run of characters, including "/".
bool Matches(std::string_view pattern, std::string_view name) {
  // The pattern has to cover the whole name, so it may run out only when the name does: "SDL.h"
  // does not match "SDL.hpp".
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    // Tries each length the star can take, from nothing to the whole rest. i has to reach
    // name.size(): for "FT_*" and "FT_FREETYPE_H" the pattern left after the star is empty, which
    // fits only the empty rest at i = 10.
    for (size_t i = 0; i <= name.size(); ++i)
      if (Matches(pattern.substr(1), name.substr(i))) return true;
    return false;
  }
  return !name.empty() && pattern.front() == name.front() && Matches(pattern.substr(1), name.substr(1));
}

// `inner` is `outer` or a folder under it.
bool Within(std::string_view inner, std::string_view outer) {
  // The slash keeps a shared prefix from counting: "content/worlds" is within "content",
  // "contents" is not. The size test comes first so that the index stays inside `inner`.
  return inner == outer || (inner.size() > outer.size() && inner.substr(0, outer.size()) == outer &&
                            inner[outer.size()] == '/');
}

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

bool IsHeader(std::string_view path) {
  return path.ends_with(".h") || path.ends_with(".hpp") || path.ends_with(".inl");
}

struct Include {
  int line = 0;
  char kind = '"';  // '"', '<', or 'm' for a macro (#include FT_FREETYPE_H)
  std::string name;
  std::string spelled;  // as written, for messages
};

// Works on single lines without preprocessing, so an include in an inactive #if branch counts like
// any other. One behind "//" does not, as only blanks may stand before the '#'.
std::vector<Include> IncludesOf(const std::string& text) {
  // Group 1 is the opening delimiter and group 2 the name between the delimiters; group 3 is set
  // instead when a bare macro name follows.
  static const std::regex kInclude(R"(^\s*#\s*include\s*(?:([<"])([^>"]+)[>"]|([A-Za-z_][A-Za-z0-9_]*)))");
  std::vector<Include> out;
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before the match is tried, so lines without an include move the number on too and
    // the first line is 1.
    ++n;
    std::smatch m;
    if (!std::regex_search(line, m, kInclude)) continue;
    Include inc;
    inc.line = n;
    if (m[1].matched) {
      inc.kind = m[1].str()[0];
      inc.name = m[2].str();
      inc.spelled = inc.kind == '<' ? "<" + inc.name + ">" : "\"" + inc.name + "\"";
    } else {
      inc.kind = 'm';
      inc.name = inc.spelled = m[3].str();
    }
    out.push_back(inc);
  }
  return out;
}

// Good for one Run: messages and used exceptions pile up in the members, and a second Run would
// repeat every message. It holds the rules by reference, so they have to outlive it.
class Checker {
 public:
  // Every file is scanned here, before Run, because CheckOurs and Carried look up files other than
  // the one being checked. If a path comes twice, the later text replaces the earlier.
  Checker(const IncludeRules& rules, const std::vector<SourceFile>& files) : rules_(rules) {
    for (const SourceFile& f : files) files_[f.path] = IncludesOf(f.text);
  }

  // Messages come out by path, as the map sorts them, and by line within a file. The loop over the
  // exceptions has to stay second: usedExceptions_ is complete only when each file has been
  // checked.
  std::vector<std::string> Run(std::string_view tableName) {
    for (const auto& [path, includes] : files_) CheckFile(path, includes);
    for (size_t i = 0; i < rules_.exceptions.size(); ++i) {
      if (usedExceptions_.count(i)) continue;
      const auto& e = rules_.exceptions[i];
      messages_.push_back(std::string(tableName) + ":" + std::to_string(e.line) + ": " + e.file +
                          " no longer includes " + e.header + ": remove the exception");
    }
    return messages_;
  }

 private:
  // The longest folder of the table that holds the file; empty when none does.
  std::string FolderOf(std::string_view path) const {
    // Taking the longest makes the order of the table's lines irrelevant: content/worlds/road.cpp
    // belongs to content/worlds even when "content" is listed too.
    std::string best;
    for (const auto& u : rules_.uses)
      if (u.folder.size() > best.size() && path.size() > u.folder.size() && Within(path, u.folder))
        best = u.folder;
    return best;
  }

  const IncludeRules::Use* UseOf(std::string_view folder) const {
    for (const auto& u : rules_.uses)
      if (u.folder == folder) return &u;
    return nullptr;
  }

  // The first line with a matching pattern wins, so the table's order matters where patterns
  // overlap. Macro names are looked up the same way, which is how "FT_*" catches FT_FREETYPE_H.
  const IncludeRules::ThirdParty* ThirdPartyOf(std::string_view header) const {
    for (const auto& t : rules_.thirdParty)
      for (const std::string& p : t.headers)
        if (Matches(p, header)) return &t;
    return nullptr;
  }

  // A match also marks the exception as used, so callers ask only once a rule is broken; asking
  // earlier would keep an exception alive for an include that is allowed anyway. Of two exceptions
  // that fit the same include, only the first is marked.
  bool Excepted(const std::string& file, const std::string& header) {
    for (size_t i = 0; i < rules_.exceptions.size(); ++i) {
      const auto& e = rules_.exceptions[i];
      if (e.file == file && Matches(e.header, header)) {
        usedExceptions_.insert(i);
        return true;
      }
    }
    return false;
  }

  // The third-party headers a header of ours brings to whoever includes it: its own, and those of the
  // headers of its folder it includes. Only the ones that must stay inside the folder.
  const std::set<std::string>& Carried(const std::string& header) {
    if (auto it = carried_.find(header); it != carried_.end()) return it->second;
    // The reference stays good while the recursion below adds entries, since std::map does not
    // move its elements.
    std::set<std::string>& out = carried_[header];  // empty while being computed: include loops end here
    auto file = files_.find(header);
    if (file == files_.end()) return out;
    const std::string folder = FolderOf(header);
    std::set<std::string> found;
    for (const Include& inc : file->second) {
      if (inc.kind == '"') {
        // Stops at the folder's edge: a header of another folder is judged where the include
        // crosses into that folder, so following it here would report the same header again
        // further up.
        if (IsHeader(inc.name) && files_.count(inc.name) && FolderOf(inc.name) == folder) {
          const std::set<std::string>& more = Carried(inc.name);
          found.insert(more.begin(), more.end());
        }
      } else if (const auto* t = ThirdPartyOf(inc.name); t && !t->seenThrough) {
        // Holds the finished wording, such as "<btBulletDynamicsCommon.h> (Bullet)"; being a set,
        // it names a header once even if several routes bring it in.
        found.insert(inc.spelled + " (" + t->name + ")");
      }
    }
    carried_[header] = found;
    return carried_[header];
  }

  void Report(const std::string& path, const Include& inc, const std::string& why) {
    messages_.push_back(path + ":" + std::to_string(inc.line) + ": #include " + inc.spelled + ": " + why);
  }

  void CheckFile(const std::string& path, const std::vector<Include>& includes) {
    const std::string folder = FolderOf(path);
    if (folder.empty()) {
      messages_.push_back(path + ":1: its folder is in no 'use' line of the table");
      return;
    }
    // Not null here: FolderOf returns a folder taken from the same list, and the empty result has
    // just been dealt with.
    const IncludeRules::Use& use = *UseOf(folder);
    for (const Include& inc : includes) {
      if (inc.kind == '"')
        CheckOurs(path, folder, use, inc);
      else
        CheckThirdParty(path, folder, inc);
    }
  }

  void CheckOurs(const std::string& path, const std::string& folder, const IncludeRules::Use& use,
                 const Include& inc) {
    // The name has to equal a key of files_, so "tank.h" fails even next to run/tank.h. This comes
    // before the exceptions, which therefore cannot excuse it.
    if (!files_.count(inc.name)) {
      Report(path, inc, "no such file under src/ (includes name the path from src/)");
      return;
    }
    // A name in the 'use' line covers the folders below it: "platform" lets core reach
    // platform/physics. The file's own folder counts only when equal, so content reaches
    // content/worlds because its line says so, not because it is the parent.
    const std::string target = FolderOf(inc.name);
    const bool allowed =
        target == folder || std::any_of(use.uses.begin(), use.uses.end(),
                                        [&](const std::string& u) { return Within(target, u); });
    if (!allowed && !Excepted(path, inc.name)) {
      Report(path, inc, folder + " may not use " + target + " (use " + folder + ": " + Join(use.uses) + ")");
      return;
    }
    // Within a folder its third-party headers may pass freely. An include let through by an
    // exception still goes on to the loop below, so the exception covers the folder but not what
    // the header carries.
    if (target == folder) return;
    for (const std::string& tp : Carried(inc.name))
      Report(path, inc,
             "brings in " + tp + ", which stays inside " + target + " (a header of " + target +
                 " that others include names no third-party header)");
  }

  void CheckThirdParty(const std::string& path, const std::string& folder, const Include& inc) {
    const IncludeRules::ThirdParty* t = ThirdPartyOf(inc.name);
    if (!t) {
      // With no list of standard headers, the form decides: <vector> passes, while <curl/curl.h>
      // or <math.h> needs a 'third-party' line or an exception. A macro name never passes as
      // standard.
      const bool standard = inc.kind == '<' && inc.name.find('/') == std::string::npos &&
                            inc.name.find(".h") == std::string::npos;
      if (!standard && !Excepted(path, inc.name))
        Report(path, inc, "not a standard header and in no 'third-party' line of the table");
      return;
    }
    const bool allowed = std::any_of(t->folders.begin(), t->folders.end(),
                                     [&](const std::string& f) { return Within(folder, f); });
    if (!allowed && !Excepted(path, inc.name))
      Report(path, inc, t->name + " only in " + Join(t->folders) + " (third-party " + t->name + ")");
  }

  const IncludeRules& rules_;
  std::map<std::string, std::vector<Include>> files_;
  std::map<std::string, std::set<std::string>> carried_;
  // Positions in rules_.exceptions.
  std::set<size_t> usedExceptions_;
  std::vector<std::string> messages_;
};

}  // namespace

// Stops at the first malformed line and writes *error only then, so `error` must point to a
// string. The folders that lines refer to are checked after the last line, since a line may name a
// folder whose own 'use' line comes later.
std::optional<IncludeRules> ParseIncludeRules(std::string_view text, std::string* error) {
  IncludeRules rules;
  std::vector<std::pair<int, std::string>> named;  // folders named after "use X:", checked at the end
  auto fail = [&](int line, const std::string& why) {
    *error = "line " + std::to_string(line) + ": " + why;
    return std::nullopt;
  };
  int n = 0;
  size_t pos = 0;
  // With <=, the rest after a final newline is read as one more blank line. A missing newline is
  // clamped to the text's size, which puts pos past the end and stops the loop.
  while (pos <= text.size()) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++n;
    if (line.empty() || line.front() == '#') continue;
    const size_t space = line.find(' ');
    const size_t colon = line.find(':');
    if (space == std::string_view::npos || colon == std::string_view::npos || colon < space)
      return fail(n, "expected 'use', 'third-party' or 'exception', a name and a colon");
    // For "use core: platform", space is 3 and colon 8: the kind is "use", the name is the 4
    // characters from position 4, "core", and rest is {"platform"}.
    const std::string kind(line.substr(0, space));
    const std::string name(Trim(line.substr(space + 1, colon - space - 1)));
    const std::vector<std::string> rest = Words(line.substr(colon + 1));
    if (name.empty() || name.find(' ') != std::string::npos)
      return fail(n, "expected one name before the colon");
    if (kind == "use") {
      // UseOf stops at the first line for a folder, so a second one would be ignored without a
      // word if it were accepted.
      for (const auto& u : rules.uses)
        if (u.folder == name) return fail(n, "a second 'use' line for " + name);
      rules.uses.push_back({name, rest});
      for (const std::string& r : rest) named.emplace_back(n, r);
    } else if (kind == "third-party") {
      IncludeRules::ThirdParty t;
      t.name = name;
      auto at = std::find(rest.begin(), rest.end(), "@");
      if (at == rest.end() || at == rest.begin()) return fail(n, "expected 'HEADER... @ FOLDER...'");
      t.headers.assign(rest.begin(), at);
      t.folders.assign(at + 1, rest.end());
      // "public" is a flag only as the last word. It is removed before the test for an empty list,
      // so "@ public" alone is refused, and before the folders are noted, so it is not looked up
      // as one.
      if (!t.folders.empty() && t.folders.back() == "public") {
        t.seenThrough = true;
        t.folders.pop_back();
      }
      if (t.folders.empty()) return fail(n, "no folder after '@'");
      for (const std::string& f : t.folders) named.emplace_back(n, f);
      rules.thirdParty.push_back(std::move(t));
    } else if (kind == "exception") {
      // The reason is demanded but not stored. Whether the file exists is not checked here; a
      // wrong name shows up later as an exception nobody used.
      if (rest.size() < 2) return fail(n, "expected 'exception FILE: HEADER REASON'");
      rules.exceptions.push_back({name, rest[0], n});
    } else {
      return fail(n, "unknown kind '" + kind + "'");
    }
  }
  // A folder named anywhere is a folder of the table or holds some.
  for (const auto& [line, folder] : named) {
    const std::string& name = folder;  // clang-tidy 14 cannot see a structured binding in a lambda
    // With platform/base in the table, "platform" is known although it has no line of its own. The
    // reverse fails: "platform/base/x" is unknown unless a listed folder is at or below it.
    const bool known = std::any_of(rules.uses.begin(), rules.uses.end(),
                                   [&](const IncludeRules::Use& u) { return Within(u.folder, name); });
    if (!known) return fail(line, "'" + folder + "' is no folder of the table");
  }
  return rules;
}

std::vector<std::string> CheckIncludes(const IncludeRules& rules, const std::vector<SourceFile>& files,
                                       std::string_view tableName) {
  return Checker(rules, files).Run(tableName);
}

std::string FindLibraryCycle(std::string_view dot) {
  static const std::regex kNode(R"re("(node\d+)"\s*\[\s*label\s*=\s*"([^"]*)"\s*,\s*shape\s*=\s*(\w+))re");
  static const std::regex kEdge(R"re("(node\d+)"\s*->\s*"(node\d+)")re");
  // Also serves as the list of nodes that count, so the nodes have to be read before the edges are
  // filtered by it.
  std::map<std::string, std::string> label;
  std::map<std::string, std::vector<std::string>> next;
  // The regex iterators point into this copy, so it has to live as long as they do.
  const std::string text(dot);
  // Executables (eggs) are nobody's dependency; CMake draws some of them pointing at themselves.
  for (std::sregex_iterator it(text.begin(), text.end(), kNode), end; it != end; ++it)
    if ((*it)[3].str() != "egg") label[(*it)[1].str()] = (*it)[2].str();
  for (std::sregex_iterator it(text.begin(), text.end(), kEdge), end; it != end; ++it)
    if (label.count((*it)[1].str()) && label.count((*it)[2].str()))
      next[(*it)[1].str()].push_back((*it)[2].str());

  // Depth-first; a node met again while still on the path closes a cycle.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::string cycle;
  // Returns true as soon as `cycle` is filled, and each caller passes that straight up. `path` is
  // then left as it stands, which is fine because the search ends there.
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    for (const std::string& to : next[node]) {
      if (state[to] == 1) {
        // The cycle starts where `to` sits on the path, so the nodes that merely led to it are
        // left out. A library pointing at itself gives "a -> a".
        auto from = std::find(path.begin(), path.end(), to);
        for (auto p = from; p != path.end(); ++p) cycle += label[*p] + " -> ";
        cycle += label[to];
        return true;
      }
      if (state[to] == 0 && visit(to)) return true;
    }
    // Nothing reachable from this node closed a cycle, so it is marked done and later edges to it
    // are skipped; each node is visited once.
    path.pop_back();
    state[node] = 2;
    return false;
  };
  // Each node is tried as a start, since one start need not reach them all. The ids sort as text,
  // which settles the cycle reported when there are several.
  for (const auto& [node, _] : label)
    if (state[node] == 0 && visit(node)) return cycle;
  return "";
}

}  // namespace ridgeline::structure
