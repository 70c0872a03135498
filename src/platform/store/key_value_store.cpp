#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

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

bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

std::unique_ptr<KeyValueStore::Db> TryOpen(const std::string& path, std::map<std::string, StoredValue>& cache,
                                           std::string& error) {
  auto db = std::make_unique<KeyValueStore::Db>();
  int rc = sqlite3_open_v2(path.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = db->handle ? sqlite3_errmsg(db->handle) : sqlite3_errstr(rc);
    return nullptr;
  }
  sqlite3_busy_timeout(db->handle, 2000);
  // WAL with NORMAL sync: each commit is atomic and survives the process being killed; only a power cut
  // can lose the latest commits, never tear one.
  if (!Exec(db->handle, "PRAGMA journal_mode=WAL", &error) || !Exec(db->handle, "PRAGMA synchronous=NORMAL", &error))
    return nullptr;
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db->handle, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db->handle);
    return nullptr;
  }
  bool healthy = sqlite3_step(check) == SQLITE_ROW &&
                 std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (!healthy) {
    error = "the integrity check failed";
    return nullptr;
  }
  if (!Exec(db->handle,
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
            &error))
    return nullptr;
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db->handle, "SELECT key, kind, value FROM prefs", -1, &all, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db->handle);
    return nullptr;
  }
  cache.clear();
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)));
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
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db->handle);
    return nullptr;
  }
  if (sqlite3_prepare_v2(db->handle, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                         -1, &db->upsert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db->handle, "DELETE FROM prefs WHERE key = ?1", -1, &db->erase, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db->handle);
    return nullptr;
  }
  return db;
}
}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  store->file_ = file;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  store->db_ = TryOpen(file.string(), store->cache_, error);
  if (store->db_) return store;

  // Keep the broken file for whoever wants to look at it, and start afresh.
  store->db_.reset();
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
  std::filesystem::path aside = file;
  aside += ".corrupt-" + std::to_string(stamp);
  std::filesystem::rename(file, aside, ec);
  if (!ec) {
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ignored;
      std::filesystem::path side = file;
      side += suffix;
      std::filesystem::path sideAside = aside;
      sideAside += suffix;
      if (std::filesystem::exists(side, ignored)) std::filesystem::rename(side, sideAside, ignored);
    }
    store->movedAside_ = aside;
    log::Error("the saved data store ", file.string(), " could not be used (", error, "); it was moved to ",
               aside.string(), " and a new store was started");
    std::string again;
    store->db_ = TryOpen(file.string(), store->cache_, again);
    if (store->db_) return store;
    error = again;
  }
  log::Error("cannot open the saved data store ", file.string(), " (", error,
             "); progress will be kept in memory only for this session");
  store->cache_.clear();
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  std::string error;
  store->db_ = TryOpen(":memory:", store->cache_, error);
  return store;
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

bool KeyValueStore::Put(const std::string& key, const StoredValue& value) {
  if (db_) {
    sqlite3_stmt* st = db_->upsert;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, static_cast<int>(value.Kind()));
    switch (value.Kind()) {
      case StoredKind::Int: sqlite3_bind_int(st, 3, std::get<int>(value.value)); break;
      case StoredKind::Float: sqlite3_bind_double(st, 3, std::get<float>(value.value)); break;
      case StoredKind::Text: {
        const auto& t = std::get<std::string>(value.value);
        sqlite3_bind_text(st, 3, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
      }
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
      log::Error("could not store \"", key, "\" in ", file_.string(), ": ", sqlite3_errstr(rc),
                 "; the previous value is kept");
      return false;
    }
  }
  cache_[key] = value;
  return true;
}

bool KeyValueStore::SetInt(const std::string& key, int value) { return Put(key, StoredValue{value}); }
bool KeyValueStore::SetFloat(const std::string& key, float value) { return Put(key, StoredValue{value}); }
bool KeyValueStore::SetString(const std::string& key, const std::string& value) {
  return Put(key, StoredValue{value});
}

bool KeyValueStore::DeleteKey(const std::string& key) {
  if (db_) {
    sqlite3_stmt* st = db_->erase;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
      log::Error("could not delete \"", key, "\" from ", file_.string(), ": ", sqlite3_errstr(rc));
      return false;
    }
  }
  cache_.erase(key);
  return true;
}

bool KeyValueStore::DeleteAll() {
  if (db_) {
    std::string error;
    if (!Exec(db_->handle, "DELETE FROM prefs", &error)) {
      log::Error("could not erase the store ", file_.string(), ": ", error);
      return false;
    }
  }
  cache_.clear();
  return true;
}

std::vector<std::pair<std::string, StoredValue>> KeyValueStore::List() const {
  return {cache_.begin(), cache_.end()};
}

}  // namespace ridgeline
