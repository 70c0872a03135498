#include "platform/store/key_value_store.h"

#include <sqlite3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "platform/base/log.h"

namespace ridgeline {

struct KeyValueStore::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  ~Db() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(erase);
    if (handle) sqlite3_close(handle);
  }
};

namespace {

// In a browser the file lives in memory until the page copies it to IndexedDB: every write that
// reached the file asks the page to do that (the page folds requests that come while one is running).
void Persist() {
#ifdef __EMSCRIPTEN__
  EM_ASM({
    if (Module.persistStorage) Module.persistStorage();
  });
#endif
}

int Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc;
}

enum class OpenMode { ReadWrite, ReadOnly, Immutable };
// Corrupt: the file itself is proven unusable. Machine: the disk, a lock or the folder stood in the way;
// the same file may open fine later.
enum class Fault { None, Corrupt, Machine };

Fault FaultOf(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Fault::Corrupt : Fault::Machine;
}

struct Opened {
  std::unique_ptr<KeyValueStore::Db> db;
  Fault fault = Fault::None;
  std::string error;
};

// A file name as an SQLite URI, for the read-only ways of opening.
std::string Uri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?" + query;
}

Opened TryOpen(const std::string& path, OpenMode mode, std::chrono::milliseconds busyTimeout,
               std::map<std::string, StoredValue>& cache) {
  Opened out;
  auto fail = [&](int rc, const std::string& why) {
    out.db.reset();
    out.fault = FaultOf(rc);
    out.error = why;
    return std::move(out);
  };
  out.db = std::make_unique<KeyValueStore::Db>();
  sqlite3*& h = out.db->handle;
  int rc = mode == OpenMode::ReadWrite
               ? sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
               : sqlite3_open_v2(Uri(path, mode == OpenMode::ReadOnly ? "mode=ro" : "immutable=1").c_str(),
                                 &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) return fail(rc, h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(h, 1);
  sqlite3_busy_timeout(h, static_cast<int>(busyTimeout.count()));
  std::string error;
  if (mode == OpenMode::ReadWrite) {
    // WAL with NORMAL sync: each commit is atomic and survives the process being killed; only a power cut
    // can lose the latest commits, never tear one.
    if ((rc = Exec(h, "PRAGMA journal_mode=WAL", &error)) != SQLITE_OK) return fail(rc, error);
    if ((rc = Exec(h, "PRAGMA synchronous=NORMAL", &error)) != SQLITE_OK) return fail(rc, error);
    sqlite3_stmt* check = nullptr;
    if ((rc = sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK)
      return fail(rc, sqlite3_errmsg(h));
    rc = sqlite3_step(check);
    bool healthy = rc == SQLITE_ROW && sqlite3_column_text(check, 0) &&
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) error = sqlite3_errmsg(h);
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, error);
    if (!healthy) return fail(SQLITE_CORRUPT, "the integrity check failed");
    if ((rc = Exec(
             h,
             "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
             &error)) != SQLITE_OK)
      return fail(rc, error);
  } else {
    // Read-only: no table yet is an empty store, not an error.
    sqlite3_stmt* has = nullptr;
    if ((rc = sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                                 &has, nullptr)) != SQLITE_OK)
      return fail(rc, sqlite3_errmsg(h));
    rc = sqlite3_step(has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) error = sqlite3_errmsg(h);
    sqlite3_finalize(has);
    if (rc == SQLITE_DONE) {
      cache.clear();
      return out;
    }
    if (rc != SQLITE_ROW) return fail(rc, error);
  }
  sqlite3_stmt* all = nullptr;
  if ((rc = sqlite3_prepare_v2(h, "SELECT key, kind, value FROM prefs", -1, &all, nullptr)) != SQLITE_OK) {
    // The table is there but not of our shape: the file is not a store of this game.
    return fail((rc & 0xff) == SQLITE_ERROR ? SQLITE_CORRUPT : rc, sqlite3_errmsg(h));
  }
  cache.clear();
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(all, 0);
    std::string key(k ? reinterpret_cast<const char*>(k) : "");
    int kind = sqlite3_column_int(all, 1);
    StoredValue v;
    if (kind == 0) {
      v.value = sqlite3_column_int(all, 2);
    } else if (kind == 1) {
      v.value = static_cast<float>(sqlite3_column_double(all, 2));
    } else {
      const unsigned char* t = sqlite3_column_text(all, 2);
      v.value = std::string(t ? reinterpret_cast<const char*>(t) : "", sqlite3_column_bytes(all, 2));
    }
    cache.emplace(std::move(key), std::move(v));
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(h);
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) {
    cache.clear();
    return fail(rc, error);
  }
  if (mode != OpenMode::ReadWrite) return out;
  if ((rc = sqlite3_prepare_v2(h,
                               "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                               -1, &out.db->upsert, nullptr)) != SQLITE_OK ||
      (rc = sqlite3_prepare_v2(h, "DELETE FROM prefs WHERE key = ?1", -1, &out.db->erase, nullptr)) !=
          SQLITE_OK)
    return fail(rc, sqlite3_errmsg(h));
  return out;
}

void MoveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::error_code& ec) {
  auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  aside = file;
  aside += ".corrupt-" + std::to_string(stamp);
  std::filesystem::rename(file, aside, ec);
  if (ec) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    std::filesystem::path side = file;
    side += suffix;
    std::filesystem::path sideAside = aside;
    sideAside += suffix;
    if (std::filesystem::exists(side, ignored)) std::filesystem::rename(side, sideAside, ignored);
  }
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file,
                                                   const StoreOpenOptions& options) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  store->file_ = file;
  store->busyTimeout_ = options.busyTimeout;
  store->resumeEvery_ = options.resumeEvery;
  store->resumeBusyTimeout_ = options.resumeBusyTimeout;
  store->lastResume_ = std::chrono::steady_clock::now();
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::string path = file.string();
  Opened opened;
  for (int attempt = 1; attempt <= std::max(1, options.attempts); ++attempt) {
    opened = TryOpen(path, OpenMode::ReadWrite, options.busyTimeout, store->cache_);
    if (opened.db) {
      store->db_ = std::move(opened.db);
      return store;
    }
    if (opened.fault == Fault::Corrupt) break;
    log::Warning("the saved data store ", path, " cannot be opened for writing (", opened.error, "), try ",
                 attempt, " of ", options.attempts);
    if (attempt < options.attempts) std::this_thread::sleep_for(options.retryPause);
  }

  if (opened.fault == Fault::Corrupt) {
    // Keep the broken file for whoever wants to look at it, and start afresh.
    std::filesystem::path aside;
    MoveAside(file, aside, ec);
    if (!ec) {
      store->movedAside_ = aside;
      log::Error("the saved data store ", path, " is damaged (", opened.error, "); it was moved to ",
                 aside.string(), " and a new store was started");
      opened = TryOpen(path, OpenMode::ReadWrite, options.busyTimeout, store->cache_);
      if (opened.db) {
        store->db_ = std::move(opened.db);
        return store;
      }
    } else {
      opened.error += "; moving it aside failed: " + ec.message();
    }
  }

  // The machine is in the way (or the fresh store could not be made): run on what can be read, leave
  // the file alone. Read-only first (sees the latest commits), then as an unchanging file (needs no
  // lock or shared-memory file, so it works on a full disk and a read-only folder).
  const std::string why = opened.error;
  if (!store->movedAside_) {
    for (OpenMode mode : {OpenMode::ReadOnly, OpenMode::Immutable}) {
      Opened ro = TryOpen(path, mode, options.busyTimeout, store->cache_);
      if (!ro.db) continue;
      store->db_ = std::move(ro.db);
      store->health_ = StoreHealth::ReadOnly;
      log::Error("the saved data store ", path, " can be read but not written (", why,
                 "); this session's progress will not be saved; the file is kept as it is");
      store->notice_ = "Your progress was loaded, but it cannot be saved (" + why + ").";
      return store;
    }
  }
  store->cache_.clear();
  store->health_ = StoreHealth::MemoryOnly;
  log::Error("cannot read the saved data store ", path, " (", why,
             "); this session starts from the default progress and is kept in memory only; the file is kept");
  store->notice_ =
      "Your saved progress cannot be read right now (" + why + "); this session will not be saved.";
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  store->db_ = TryOpen(":memory:", OpenMode::ReadWrite, std::chrono::milliseconds(0), store->cache_).db;
  return store;
}

void KeyValueStore::SetNoticeHandler(std::function<void(const std::string&)> handler) {
  noticeHandler_ = std::move(handler);
  if (noticeHandler_ && !notice_.empty()) noticeHandler_(notice_);
}

void KeyValueStore::Tell(const std::string& notice) {
  if (notice == notice_) return;
  notice_ = notice;
  if (noticeHandler_) noticeHandler_(notice_);
}

bool KeyValueStore::WriteFailed(const std::string& what, const std::string& why) {
  ++failedWrites_;
  log::Error("could not ", what, " in ", file_.string(), ": ", why,
             "; the previous value is kept and the change is written once the file can be written");
  Tell("Your progress could not be saved (" + why + ").");
  return false;
}

// A change the store cannot write now: the session sees it, the file gets it later.
bool KeyValueStore::Refused(const std::string& key, std::optional<StoredValue> value) {
  ++failedWrites_;
  if (value)
    cache_[key] = *value;
  else
    cache_.erase(key);
  pending_[key] = std::move(value);
  return false;
}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::HasKey(const std::string& key) const { return cache_.count(key) != 0; }

std::optional<StoredValue> KeyValueStore::Get(const std::string& key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return it->second;
}

// A key read as another kind than it was stored answers the fallback, as a typed preference store does.
int KeyValueStore::GetInt(const std::string& key, int fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second.value)) return *v;
  return fallback;
}

float KeyValueStore::GetFloat(const std::string& key, float fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second.value)) return *v;
  return fallback;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second.value)) return *v;
  return fallback;
}

namespace {
// One statement, tried again once when another process held the lock for the whole busy timeout.
int StepOnce(sqlite3_stmt* st) {
  int rc = sqlite3_step(st);
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
    sqlite3_reset(st);
    rc = sqlite3_step(st);
  }
  sqlite3_reset(st);
  return rc;
}

// Writes one value, or deletes the key when there is none.
int WriteOne(KeyValueStore::Db& db, const std::string& key, const std::optional<StoredValue>& value) {
  sqlite3_stmt* st = value ? db.upsert : db.erase;
  sqlite3_reset(st);
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (value) {
    sqlite3_bind_int(st, 2, static_cast<int>(value->Kind()));
    switch (value->Kind()) {
      case StoredKind::Int:
        sqlite3_bind_int(st, 3, std::get<int>(value->value));
        break;
      case StoredKind::Float:
        sqlite3_bind_double(st, 3, std::get<float>(value->value));
        break;
      case StoredKind::Text: {
        const auto& t = std::get<std::string>(value->value);
        sqlite3_bind_text(st, 3, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
      }
    }
  }
  return StepOnce(st);
}
}  // namespace

// Everything pending in one transaction, so the file takes all of it or none.
bool KeyValueStore::FlushPending(std::string* error) {
  if (pending_.empty() && !pendingClear_) return true;
  if (!db_ || !db_->upsert) {
    *error = "the store is not open for writing";
    return false;
  }
  sqlite3* h = db_->handle;
  int rc = Exec(h, "BEGIN IMMEDIATE", error);
  if (rc == SQLITE_OK && pendingClear_) rc = Exec(h, "DELETE FROM prefs", error);
  for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
    rc = WriteOne(*db_, it->first, it->second);
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    if (rc != SQLITE_OK) *error = sqlite3_errstr(rc);
  }
  if (rc == SQLITE_OK) rc = Exec(h, "COMMIT", error);
  if (rc != SQLITE_OK) {
    Exec(h, "ROLLBACK");
    return false;
  }
  if (pendingClear_) cache_.clear();
  for (auto& [key, value] : pending_) {
    if (value)
      cache_[key] = *value;
    else
      cache_.erase(key);
  }
  pending_.clear();
  pendingClear_ = false;
  Persist();
  return true;
}

bool KeyValueStore::Resume() {
  if (health_ == StoreHealth::Saving) return true;
  std::error_code ec;
  // Progress that could not be read is still in the file: a fresh session must never replace it.
  if (file_.empty() || (health_ == StoreHealth::MemoryOnly && std::filesystem::exists(file_, ec)) || ec)
    return false;
  const std::string path = file_.string();
  std::map<std::string, StoredValue> fileValues;
  Opened opened = TryOpen(path, OpenMode::ReadWrite, resumeBusyTimeout_, fileValues);
  if (!opened.db) {
    if (!resumeFailedLogged_)
      log::Info("the saved data store ", path, " still cannot be written (", opened.error,
                "); trying again every ", resumeEvery_.count() / 1000.0, " s while the game saves");
    resumeFailedLogged_ = true;
    return false;
  }
  // The file as it is now (another process may have written it), with this session's changes on top.
  auto session = std::move(cache_);
  auto readOnly = std::move(db_);
  const StoreHealth was = health_;
  const size_t changes = Pending();
  cache_ = std::move(fileValues);
  db_ = std::move(opened.db);
  health_ = StoreHealth::Saving;
  std::string error;
  if (!FlushPending(&error)) {
    db_ = std::move(readOnly);
    cache_ = std::move(session);
    health_ = was;
    log::Warning("the saved data store ", path,
                 " opened for writing but this session's changes could not be ", "written (", error,
                 "); trying again later");
    return false;
  }
  resumeFailedLogged_ = false;
  log::Info("the saved data store ", path, " can be written again; ", changes,
            " changes of this session were saved");
  Tell("");
  return true;
}

void KeyValueStore::Recovered() {
  log::Info("the saved data store ", file_.string(),
            " can be written again; the changes it missed were saved");
  Tell("");
}

bool KeyValueStore::ResumeIfDue() {
  if (health_ == StoreHealth::Saving && pending_.empty() && !pendingClear_) return true;
  if (std::chrono::steady_clock::now() - lastResume_ < resumeEvery_) return false;
  return RetryNow();
}

bool KeyValueStore::RetryNow() {
  if (health_ == StoreHealth::Saving && pending_.empty() && !pendingClear_) return true;
  lastResume_ = std::chrono::steady_clock::now();
  if (health_ != StoreHealth::Saving) return Resume();
  std::string error;
  if (!FlushPending(&error)) return false;
  Recovered();
  return true;
}

bool KeyValueStore::Put(const std::string& key, const StoredValue& value) { return Write(key, value); }

bool KeyValueStore::Write(const std::string& key, const std::optional<StoredValue>& value) {
  if (health_ != StoreHealth::Saving && !ResumeIfDue()) return Refused(key, value);
  if (db_) {
    // Older changes go first, so a newer one never ends up under an older one; an older change of this
    // same key is replaced, not written.
    pending_.erase(key);
    std::string error;
    if (!FlushPending(&error)) {
      pending_[key] = value;
      return WriteFailed(std::string(value ? "store" : "delete") + " \"" + key + "\"", error);
    }
    int rc = WriteOne(*db_, key, value);
    if (rc != SQLITE_DONE) {
      pending_[key] = value;
      return WriteFailed(std::string(value ? "store" : "delete") + " \"" + key + "\"", sqlite3_errstr(rc));
    }
    Persist();
  }
  if (value)
    cache_[key] = *value;
  else
    cache_.erase(key);
  if (!notice_.empty() && Pending() == 0) Recovered();
  return true;
}

bool KeyValueStore::SetInt(const std::string& key, int value) { return Put(key, StoredValue{value}); }
bool KeyValueStore::SetFloat(const std::string& key, float value) { return Put(key, StoredValue{value}); }
bool KeyValueStore::SetString(const std::string& key, const std::string& value) {
  return Put(key, StoredValue{value});
}

bool KeyValueStore::DeleteKey(const std::string& key) { return Write(key, std::nullopt); }

bool KeyValueStore::DeleteAll() {
  if (health_ != StoreHealth::Saving && !ResumeIfDue()) {
    ++failedWrites_;
    cache_.clear();
    pending_.clear();
    pendingClear_ = true;
    return false;
  }
  if (db_) {
    std::string error;
    pending_.clear();  // all of it goes anyway
    pendingClear_ = false;
    if (Exec(db_->handle, "DELETE FROM prefs", &error) != SQLITE_OK) {
      pendingClear_ = true;
      return WriteFailed("erase the store", error);
    }
    Persist();
  }
  cache_.clear();
  if (!notice_.empty()) Recovered();
  return true;
}

std::vector<std::pair<std::string, StoredValue>> KeyValueStore::List() const {
  return {cache_.begin(), cache_.end()};
}

}  // namespace ridgeline
