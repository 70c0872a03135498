#pragma once
// The persistent key-value store: integers, floats and texts under text keys, in an SQLite file.
// Every write is its own transaction, so a process killed at any instant leaves each key with its old
// or its new value. Only a file proven broken (not a database, failing its integrity check, a table of
// another shape) is moved aside (never deleted) and a new store started. A fault of the machine (a full
// disk, an I/O error, a lock held by another process, a read-only folder) is retried, then the store
// runs on what it could read, keeps the file where it is and says so in Notice(). It keeps trying to
// write again; once it can, it writes what the session changed meanwhile and the notice clears.

#include <chrono>
#include <filesystem>
#include <functional>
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

// How the store keeps what is written to it.
enum class StoreHealth {
  Saving,      // written through to the file
  ReadOnly,    // the file was read but cannot be written: changes last this session only
  MemoryOnly,  // the file could not be read (it is kept): the session starts empty and is not saved
};

struct StoreOpenOptions {
  int attempts = 3;                             // tries of a read-write open before falling back
  std::chrono::milliseconds busyTimeout{2000};  // how long one try waits for another process' lock
  std::chrono::milliseconds retryPause{250};    // between tries
  // While the store cannot write: how often a write (or ResumeIfDue) tries the file again. Such a try
  // waits for a lock only briefly, so the game does not stall while another process holds it.
  std::chrono::milliseconds resumeEvery{3000};
  std::chrono::milliseconds resumeBusyTimeout{50};
};

class KeyValueStore {
 public:
  // Opens (or creates) the store file. Never fails: see the top of this file for what it does instead.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file,
                                             const StoreOpenOptions& options = {});
  // A store that lives only in memory (tests, or when the data folder is unusable).
  static std::unique_ptr<KeyValueStore> InMemory();
  ~KeyValueStore();

  bool HasKey(const std::string& key) const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  std::optional<StoredValue> Get(const std::string& key) const;

  // False (and logged, and told through the notice) when the write could not be stored, e.g. a full disk:
  // while Saving the old value stays; in a ReadOnly or MemoryOnly store the value is kept for the session.
  // Either way the change is kept pending and written when the file can be written again.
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
  bool Persistent() const { return db_ != nullptr && !file_.empty() && health_ == StoreHealth::Saving; }
  StoreHealth Health() const { return health_; }
  // What is wrong, in a sentence the game can show the player; "" while everything is saved.
  const std::string& Notice() const { return notice_; }
  // Called with the notice now (when there is one), whenever a new problem appears, and with "" once
  // everything pending has been written.
  void SetNoticeHandler(std::function<void(const std::string&)> handler);
  // How many writes so far could not reach the file: a screen that told the player once tells again
  // when this grows.
  long FailedWrites() const { return failedWrites_; }
  // Changes of this session that the file does not hold yet.
  size_t Pending() const { return pending_.size() + (pendingClear_ ? 1 : 0); }
  // Tries to write again if a store that cannot write has not tried for `resumeEvery`; true when the
  // store saves (again). A store that could not read its file at all never writes over it.
  bool ResumeIfDue();
  // The same at once, whenever it last tried (before a command gives up on what is pending).
  bool RetryNow();

  struct Db;

 private:
  KeyValueStore() = default;
  bool Put(const std::string& key, const StoredValue& value);
  bool Write(const std::string& key, const std::optional<StoredValue>& value);
  bool WriteFailed(const std::string& what, const std::string& why);
  void Tell(const std::string& notice);
  bool Resume();
  void Recovered();
  bool FlushPending(std::string* error);
  bool Refused(const std::string& key, std::optional<StoredValue> value);
  std::unique_ptr<Db> db_;
  StoreHealth health_ = StoreHealth::Saving;
  std::string notice_;
  std::function<void(const std::string&)> noticeHandler_;
  std::chrono::milliseconds busyTimeout_{2000};
  std::chrono::milliseconds resumeEvery_{3000};
  std::chrono::milliseconds resumeBusyTimeout_{50};
  std::chrono::steady_clock::time_point lastResume_{};
  long failedWrites_ = 0;
  bool resumeFailedLogged_ = false;
  // What the file is missing: a value, or nothing for a deleted key; pendingClear_ when everything went.
  std::map<std::string, std::optional<StoredValue>> pending_;
  bool pendingClear_ = false;
  std::filesystem::path file_;
  std::optional<std::filesystem::path> movedAside_;
  // Reads are served from memory; the file is written through on every change.
  std::map<std::string, StoredValue> cache_;
};

}  // namespace ridgeline
