#pragma once
// The persistent key-value store: integers, floats and texts under text keys, in an SQLite file.
// Every write is its own transaction, so a process killed at any instant leaves each key with its old
// or its new value. A file that cannot be opened or fails its integrity check is moved aside (never
// deleted) and a new store is started.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ridgeline {

enum class StoredKind { Int, Float, Text };

struct StoredValue {
  std::variant<int, float, std::string> value;
  StoredKind Kind() const { return static_cast<StoredKind>(value.index()); }
};

class KeyValueStore {
 public:
  // Opens (or creates) the store file. Never fails: a broken file is moved aside and logged, and if the
  // folder cannot be written at all the store runs in memory and says so.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
  // A store that lives only in memory (tests, or when the data folder is unusable).
  static std::unique_ptr<KeyValueStore> InMemory();
  ~KeyValueStore();

  bool HasKey(const std::string& key) const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  std::optional<StoredValue> Get(const std::string& key) const;

  // False (and logged) when the write could not be stored, e.g. a full disk; the old value stays.
  bool SetInt(const std::string& key, int value);
  bool SetFloat(const std::string& key, float value);
  bool SetString(const std::string& key, const std::string& value);
  bool DeleteKey(const std::string& key);
  bool DeleteAll();

  // Every key in key order.
  std::vector<std::pair<std::string, StoredValue>> List() const;
  const std::filesystem::path& File() const { return file_; }
  // The file a broken store was moved to at open, if that happened.
  const std::optional<std::filesystem::path>& MovedAside() const { return movedAside_; }
  bool Persistent() const { return db_ != nullptr && !file_.empty(); }

  struct Db;

 private:
  KeyValueStore() = default;
  bool Put(const std::string& key, const StoredValue& value);
  std::unique_ptr<Db> db_;
  std::filesystem::path file_;
  std::optional<std::filesystem::path> movedAside_;
  // Reads are served from memory; the file is written through on every change.
  std::map<std::string, StoredValue> cache_;
};

}  // namespace ridgeline
