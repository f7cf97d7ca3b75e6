// Stored settings on SQLite: every value lives in an in-memory cache (loaded
// whole at open) and in one table; each set is committed before it returns.
#include "platform/prefs/prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Stored in the "type" column; never renumber, files on devices depend on it.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

using Value = std::variant<int32_t, float, std::string>;

// Heterogeneous lookup so a get with a string key does not copy it.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value) WITHOUT ROWID";

// Errors that mean the file itself is bad; anything else (busy, out of
// memory, a full disk) must never make us throw the player's file away.
bool IsDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_FORMAT:
    case SQLITE_READONLY:
      return true;
    default:
      return false;
  }
}

class Store {
 public:
  ~Store() { CloseDb(); }

  std::mutex mu;

  void EnsureOpen() {
    if (opened_) return;
    std::string dir = Application::persistentDataPath();
    OpenAt(dir.empty() ? std::string("prefs.sqlite3") : dir + "/prefs.sqlite3");
  }

  void OpenAt(const std::string& path) {
    CloseDb();
    cache_.clear();
    unsaved_.clear();
    unsavedAll_ = false;
    path_ = path;
    opened_ = true;

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::string why;
    int rc = TryOpen(&why);
    if (rc == SQLITE_OK) return;
    if (!IsDamage(rc)) {
      // Locked by another process or a transient failure: keep the file and
      // run from memory; writes are retried by Save().
      Log::Error("PlayerPrefs: cannot open " + path_ + ": " + why + "; values are kept in memory until Save succeeds");
      CloseDb();
      unsavedAll_ = true;
      return;
    }
    std::string aside = MoveAside();
    Log::Error("PlayerPrefs: store " + path_ + " is unreadable (" + why + "); moved aside to " +
               (aside.empty() ? std::string("<removed>") : aside) + " and started a fresh store");
    cache_.clear();
    rc = TryOpen(&why);
    if (rc != SQLITE_OK) {
      Log::Error("PlayerPrefs: cannot create " + path_ + ": " + why + "; values are kept in memory only");
      CloseDb();
      unsavedAll_ = true;
    }
  }

  void Close() {
    FlushUnsaved();
    CloseDb();
    cache_.clear();
    unsaved_.clear();
    unsavedAll_ = false;
    opened_ = false;
    path_.clear();
  }

  const std::string& path() const { return path_; }

  const Value* Find(std::string_view key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
  }

  void Set(const std::string& key, Value v) {
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second == v) {
      // Same value and type: nothing to write (a repeated set stays cheap).
      if (!unsaved_.count(key) && !unsavedAll_) return;
    }
    if (it == cache_.end())
      it = cache_.emplace(key, std::move(v)).first;
    else
      it->second = std::move(v);
    Persist(it->first, &it->second);
  }

  void Delete(const std::string& key) {
    if (cache_.erase(key) == 0 && !unsaved_.count(key)) return;
    Persist(key, nullptr);
  }

  void DeleteAll() {
    cache_.clear();
    unsaved_.clear();
    if (!db_) {
      unsavedAll_ = true;
      return;
    }
    if (Step(delAll_, "DeleteAll") != SQLITE_DONE) unsavedAll_ = true;
  }

  void Save() { FlushUnsaved(); }

  void BeginBatch() {
    if (batchDepth_++ > 0 || !db_) return;
    int rc = Exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) LogFailure("begin batch", rc);
    inTxn_ = rc == SQLITE_OK;
  }

  void EndBatch() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) return;
    if (!inTxn_) {
      FlushUnsaved();
      return;
    }
    inTxn_ = false;
    int rc = Exec("COMMIT");
    if (rc != SQLITE_OK) {
      LogFailure("commit batch", rc);
      Exec("ROLLBACK");
      // The cache already holds the batch; write it again as a whole.
      unsavedAll_ = true;
      if (IsDamage(rc)) Recover(rc);
    }
    FlushUnsaved();
  }

 private:
  int TryOpen(std::string* why) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, why);
    sqlite3_extended_result_codes(db_, 1);
    // Waiting here happens once at start-up; writes later use a short wait.
    sqlite3_busy_timeout(db_, 1000);
    // A garbage file fails on the first read of its header, i.e. here.
    rc = ExecChecked("PRAGMA journal_mode=WAL", why);
    if (rc != SQLITE_OK) return rc;
    // WAL + FULL: each commit is synced to the log file before it returns, so
    // the value survives a killed process and a power cut alike.
    rc = ExecChecked("PRAGMA synchronous=FULL", why);
    if (rc != SQLITE_OK) return rc;
    rc = ExecChecked(kSchema, why);
    if (rc != SQLITE_OK) return rc;
    rc = CheckIntegrity(why);
    if (rc != SQLITE_OK) return rc;
    rc = Prepare(why);
    if (rc != SQLITE_OK) return rc;
    rc = Load(why);
    if (rc != SQLITE_OK) return rc;
    sqlite3_busy_timeout(db_, 100);
    return SQLITE_OK;
  }

  int Fail(int rc, std::string* why) {
    *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    CloseDb();
    return rc;
  }

  int ExecChecked(const char* sql, std::string* why) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? rc : Fail(rc, why);
  }

  int CheckIntegrity(std::string* why) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, why);
    std::string result;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      if (t && std::string_view(reinterpret_cast<const char*>(t)) != "ok") {
        if (!result.empty()) result += "; ";
        result += reinterpret_cast<const char*>(t);
      }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Fail(rc, why);
    if (!result.empty()) {
      *why = "integrity check failed: " + result;
      CloseDb();
      return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
  }

  int Prepare(std::string* why) {
    struct {
      sqlite3_stmt** st;
      const char* sql;
    } stmts[] = {
        {&upsert_,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&del_, "DELETE FROM prefs WHERE key = ?1"},
        {&delAll_, "DELETE FROM prefs"},
    };
    for (auto& s : stmts) {
      int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr);
      if (rc != SQLITE_OK) return Fail(rc, why);
    }
    return SQLITE_OK;
  }

  int Load(std::string* why) {
    size_t skipped = 0;
    int rc = ReadRows(db_, cache_, &skipped);
    if (rc != SQLITE_DONE) {
      cache_.clear();
      return Fail(rc, why);
    }
    if (skipped)
      Log::Warning("PlayerPrefs: ignored " + std::to_string(skipped) + " unreadable entries in " + path_);
    return SQLITE_OK;
  }

  // Reads every row it can into out; returns SQLITE_DONE when all were read.
  static int ReadRows(sqlite3* db, Cache& out, size_t* skipped) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (!k) {
        ++*skipped;
        continue;
      }
      std::string key(k, size_t(sqlite3_column_bytes(st, 0)));
      int type = sqlite3_column_int(st, 1);
      switch (type) {
        case kInt: {
          sqlite3_int64 v = sqlite3_column_int64(st, 2);
          if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            ++*skipped;
            continue;
          }
          out[std::move(key)] = int32_t(v);
          break;
        }
        case kFloat:
          // SQLite keeps NaN as NULL.
          out[std::move(key)] = sqlite3_column_type(st, 2) == SQLITE_NULL
                                    ? std::numeric_limits<float>::quiet_NaN()
                                    : float(sqlite3_column_double(st, 2));
          break;
        case kString: {
          const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
          out[std::move(key)] = t ? std::string(t, size_t(sqlite3_column_bytes(st, 2))) : std::string();
          break;
        }
        default:
          ++*skipped;
          break;
      }
    }
    sqlite3_finalize(st);
    return rc;
  }

  // Whatever rows a damaged or read-only file still yields.
  Cache Salvage() const {
    Cache out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
      size_t skipped = 0;
      ReadRows(db, out, &skipped);
    }
    if (db) sqlite3_close_v2(db);
    return out;
  }

  void CloseDb() {
    for (sqlite3_stmt** st : {&upsert_, &del_, &delAll_}) {
      if (*st) sqlite3_finalize(*st);
      *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    inTxn_ = false;
  }

  // Renames the file (and its log) out of the way; returns the new name, or
  // "" when it had to be removed instead.
  std::string MoveAside() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path_ + ".corrupt-" + stamp;
    std::string aside = base;
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
      aside = base + "-" + std::to_string(n);

    std::string moved;
    if (fs::exists(fs::symlink_status(path_, ec))) {
      fs::rename(path_, aside, ec);
      if (ec) {
        fs::remove_all(path_, ec);
      } else {
        moved = aside;
      }
    }
    if (fs::exists(path_ + "-wal", ec)) {
      fs::rename(path_ + "-wal", aside + "-wal", ec);
      if (ec) fs::remove(path_ + "-wal", ec);
    }
    fs::remove(path_ + "-shm", ec);
    return moved;
  }

  // The file went bad while running: start a fresh one and write the cache,
  // which holds every value, into it.
  void Recover(int rc) {
    std::string why = sqlite3_errstr(rc);
    CloseDb();
    std::string aside = MoveAside();
    Log::Error("PlayerPrefs: store " + path_ + " is damaged (" + why + "); moved aside to " +
               (aside.empty() ? std::string("<removed>") : aside) + " and rewrote it from memory");
    if (TryOpen(&why) != SQLITE_OK) {
      Log::Error("PlayerPrefs: cannot create " + path_ + ": " + why + "; values are kept in memory only");
      CloseDb();
    }
    unsavedAll_ = true;
    if (db_) FlushUnsaved();
  }

  int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  int Step(sqlite3_stmt* st, const char* what) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) LogFailure(what, rc);
    return rc;
  }

  void LogFailure(const char* what, int rc) {
    Log::Error(std::string("PlayerPrefs: ") + what + " failed: " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
  }

  int WriteOne(const std::string& key, const Value* v) {
    if (!v) {
      sqlite3_bind_text(del_, 1, key.data(), int(key.size()), SQLITE_STATIC);
      return Step(del_, "DeleteKey");
    }
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (auto* i = std::get_if<int32_t>(v)) {
      sqlite3_bind_int(upsert_, 2, kInt);
      sqlite3_bind_int(upsert_, 3, *i);
    } else if (auto* f = std::get_if<float>(v)) {
      sqlite3_bind_int(upsert_, 2, kFloat);
      sqlite3_bind_double(upsert_, 3, double(*f));
    } else {
      const std::string& s = std::get<std::string>(*v);
      sqlite3_bind_int(upsert_, 2, kString);
      sqlite3_bind_text(upsert_, 3, s.data(), int(s.size()), SQLITE_STATIC);
    }
    return Step(upsert_, "Set");
  }

  // Writes one key's current state (v null = deleted). Outside a batch the
  // statement is its own transaction and is synced before this returns.
  void Persist(const std::string& key, const Value* v) {
    if (!db_) {
      unsaved_.insert(key);
      return;
    }
    int rc = WriteOne(key, v);
    if (rc == SQLITE_DONE) {
      unsaved_.erase(key);
      if (!inTxn_ && (!unsaved_.empty() || unsavedAll_)) FlushUnsaved();
      return;
    }
    unsaved_.insert(key);
    if (IsDamage(rc)) Recover(rc);
  }

  // Retries writes that failed earlier, all in one transaction.
  void FlushUnsaved() {
    if (unsaved_.empty() && !unsavedAll_) return;
    if (!db_) {
      if (!opened_ || path_.empty()) return;
      std::string why;
      if (TryOpen(&why) != SQLITE_OK) return;  // still unavailable; keep waiting
      unsavedAll_ = true;
    }
    if (inTxn_) return;  // the batch's commit will come back here
    if (Exec("BEGIN IMMEDIATE") != SQLITE_OK) return;
    int rc = SQLITE_DONE;
    if (unsavedAll_) {
      rc = Step(delAll_, "Save");
      for (auto it = cache_.begin(); rc == SQLITE_DONE && it != cache_.end(); ++it)
        rc = WriteOne(it->first, &it->second);
    } else {
      for (const std::string& k : unsaved_) {
        rc = WriteOne(k, Find(k));
        if (rc != SQLITE_DONE) break;
      }
    }
    if (rc == SQLITE_DONE && Exec("COMMIT") == SQLITE_OK) {
      unsaved_.clear();
      unsavedAll_ = false;
      return;
    }
    Exec("ROLLBACK");
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* delAll_ = nullptr;
  std::string path_;
  bool opened_ = false;
  bool inTxn_ = false;
  int batchDepth_ = 0;
  Cache cache_;
  // Keys whose last write did not reach the file; unsavedAll_ = the whole
  // cache must be written again.
  std::unordered_set<std::string> unsaved_;
  bool unsavedAll_ = false;
};

Store& S() {
  static Store s;
  return s;
}

template <class T>
T GetTyped(const std::string& key, T def) {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.EnsureOpen();
  const Value* v = s.Find(key);
  if (!v) return def;
  const T* t = std::get_if<T>(v);
  return t ? *t : def;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) { return GetTyped<int32_t>(key, def); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return GetTyped<float>(key, def); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  return GetTyped<std::string>(key, def);
}

void PlayerPrefs::SetInt(const std::string& key, int v) {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.EnsureOpen();
  s.Set(key, int32_t(v));
}

void PlayerPrefs::SetFloat(const std::string& key, float v) {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.EnsureOpen();
  s.Set(key, v);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.EnsureOpen();
  s.Set(key, v);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.EnsureOpen();
  return s.Find(key) != nullptr;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.EnsureOpen();
  s.Delete(key);
}

void PlayerPrefs::DeleteAll() {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.EnsureOpen();
  s.DeleteAll();
}

void PlayerPrefs::Save() {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.EnsureOpen();
  s.Save();
}

void PlayerPrefs::Open(const std::string& path) {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.OpenAt(path);
}

void PlayerPrefs::Close() {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.Close();
}

std::string PlayerPrefs::path() {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  return s.path();
}

PlayerPrefs::Batch::Batch() {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.EnsureOpen();
  s.BeginBatch();
}

PlayerPrefs::Batch::~Batch() {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.EndBatch();
}

}  // namespace eng
