/*
 * Lists, reads and changes the key-value store from the command line. The verb and the exact
 * number of words select a branch, and whatever fits none ends in the usage text. Reading first
 * checks that the store file exists, while changes open the store directly and pass the result of
 * the write through Written. Exit code 2 stands for a wrong request, 1 for a missing key or a
 * failed write, 0 for success.
 */
#include "app/prefs_command.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>

#include "core/stored_keys.h"
#include "platform/store/key_value_store.h"

namespace ridgeline::app {

std::filesystem::path StoreFile(const std::filesystem::path& dataDir) { return dataDir / "prefs.db"; }

namespace {

const char* KindName(StoredKind k) {
  switch (k) {
    case StoredKind::Int:
      return "int";
    case StoredKind::Float:
      return "float";
    case StoredKind::Text:
      return "text";
  }
  return "?";
}

std::string ValueText(const StoredValue& v) {
  switch (v.Kind()) {
    case StoredKind::Int:
      return std::to_string(std::get<int>(v.value));
    case StoredKind::Float: {
      char buf[32];
      // Without a precision, to_chars writes the shortest text that reads back as the same float,
      // so 0.1f prints as 0.1 and the output can be given to `set --float` unchanged. It adds no
      // terminating zero, hence the string is built up to r.ptr.
      auto r = std::to_chars(buf, buf + sizeof buf, std::get<float>(v.value));
      return std::string(buf, r.ptr);
    }
    case StoredKind::Text:
      return std::get<std::string>(v.value);
  }
  return {};
}

// The kind the game reads a key as; nothing for a key the game does not know.
std::optional<keys::KeyKind> KnownKind(const std::string& key) {
  for (const keys::KeyInfo& info : keys::kAllKeys)
    if (key == info.key) return info.kind;
  // One ghost per world: "ghost" followed by the world's scene name.
  const std::string ghost = keys::GHOST_PREFIX;
  // The size test demands something after the prefix: "ghostForest" is known as text, "ghost"
  // alone is not. The rest is not compared with the world names, so a misspelt world still passes.
  if (key.size() > ghost.size() && key.compare(0, ghost.size(), ghost) == 0) return keys::KeyKind::Text;
  return std::nullopt;
}

const char* KindFlag(keys::KeyKind k) {
  switch (k) {
    case keys::KeyKind::Int:
      return "--int";
    case keys::KeyKind::Float:
      return "--float";
    case keys::KeyKind::Text:
      return "--text";
  }
  return "?";
}

}  // namespace

namespace {
// The store, with anything wrong with it told on the error output.
std::unique_ptr<KeyValueStore> OpenStore(const std::filesystem::path& dataDir, std::ostream& err) {
  // Opening yields a store even when something is wrong with it; the notice goes to the error
  // output so that listed values on the standard output stay parseable.
  auto store = KeyValueStore::Open(StoreFile(dataDir));
  if (!store->Notice().empty()) err << "ridgeline: " << store->Notice() << "\n";
  return store;
}

// A change the store could not write fails the command, saying which.
int Written(bool ok, const std::string& what, const KeyValueStore& store, std::ostream& err) {
  if (ok) return 0;
  err << "ridgeline: " << what << " was not saved: the store " << store.File().string()
      << " cannot be written\n";
  return 1;
}
}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                    std::ostream& out, std::ostream& err) {
  // args[0] is "prefs".
  const std::string verb = args.size() > 1 ? args[1] : "";
  auto usage = [&] {
    err << "usage: ridgeline prefs list | get KEY | set KEY (--int N | --float X | --text S) [--force] | "
           "delete KEY | clear\n";
    return 2;
  };
  // Reading never creates the data folder or an empty store in it.
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as having no
  // store.
  const bool haveStore = std::filesystem::exists(StoreFile(dataDir), ec);
  if (verb == "list" && args.size() == 2) {
    // No store is an empty list and a success, whereas `get` treats it as a missing key and
    // returns 1.
    if (!haveStore) return 0;
    auto store = OpenStore(dataDir, err);
    for (auto& [key, value] : store->List())
      out << key << '\t' << KindName(value.Kind()) << '\t' << ValueText(value) << '\n';
    return 0;
  }
  if (verb == "get" && args.size() == 3) {
    if (!haveStore) {
      err << "no key \"" << args[2] << "\" (no store in " << dataDir.string() << ")\n";
      return 1;
    }
    auto store = OpenStore(dataDir, err);
    auto v = store->Get(args[2]);
    if (!v) {
      err << "no key \"" << args[2] << "\"\n";
      return 1;
    }
    out << ValueText(*v) << '\n';
    return 0;
  }
  // --force counts only as the sixth and last word, so `set KEY --force --int 5` ends in the usage
  // text.
  const bool force = args.size() == 6 && args[5] == "--force";
  if (verb == "set" && (args.size() == 5 || force)) {
    const std::string& key = args[2];
    const std::string& kind = args[3];
    const std::string& text = args[4];
    if (kind != "--int" && kind != "--float" && kind != "--text") return usage();
    // A key the game would never read, or one it reads as another kind, is a typo that looks like it
    // worked; --force writes it anyway (tests of damaged stores).
    if (!force) {
      auto known = KnownKind(key);
      if (!known) {
        err << "\"" << key
            << "\" is not a key the game keeps (see the table in core/stored_keys.h); add --force to write "
               "it anyway\n";
        return 2;
      }
      // The flag the user typed is compared with the flag for the key's kind, so a key kept as
      // Float refuses --int even for a whole number.
      if (kind != KindFlag(*known)) {
        err << "\"" << key << "\" is kept as " << KindFlag(*known) << ", not " << kind
            << "; add --force to write it anyway\n";
        return 2;
      }
    }
    auto store = OpenStore(dataDir, err);
    bool ok = false;
    if (kind == "--int") {
      int n = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), n);
      // from_chars stops at the first character it cannot use, so the end must be checked too:
      // "12abc" reads 12 but leaves "abc" and is refused. 3000000000 fails through r.ec as out of
      // range, and an empty text as no number at all.
      if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        err << "--int needs a 32-bit whole number, not \"" << text << "\"\n";
        return 2;
      }
      ok = store->SetInt(key, n);
    } else if (kind == "--float") {
      float f = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), f);
      // from_chars accepts "inf" and "nan" without an error, so finiteness needs its own test.
      if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(f)) {
        err << "--float needs a finite number, not \"" << text << "\"\n";
        return 2;
      }
      ok = store->SetFloat(key, f);
    } else if (kind == "--text") {
      ok = store->SetString(key, text);
    } else {
      return usage();
    }
    return Written(ok, "\"" + key + "\"", *store, err);
  }
  if (verb == "delete" && args.size() == 3) {
    auto store = OpenStore(dataDir, err);
    return Written(store->DeleteKey(args[2]), "deleting \"" + args[2] + "\"", *store, err);
  }
  if (verb == "clear" && args.size() == 2) {
    auto store = OpenStore(dataDir, err);
    return Written(store->DeleteAll(), "clearing the store", *store, err);
  }
  return usage();
}

}  // namespace ridgeline::app
