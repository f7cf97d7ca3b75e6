// Stored settings on SQLite: every value lives in an in-memory cache (loaded
// whole at open) and in one table; each set is committed before it returns.
#include "platform/prefs/prefs.h"

#include <sqlite3.h>

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <thread>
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

// Failures that say nothing about the file: another process holds it, memory
// or disk space ran out, a read failed. The file is kept and used again
// later. Anything else (not a database, malformed, not our table, cannot be
// opened) means the file is unusable; it is moved aside, never deleted.
bool IsTransient(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_FULL:
    case SQLITE_IOERR:
      return true;
    default:
      return false;
  }
}
bool IsDamage(int rc) { return rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW && !IsTransient(rc); }

// Copies committed log pages into the store file and syncs it, on its own
// thread and connection, a moment after commits (so a burst shares one sync).
class Checkpointer {
 public:
  ~Checkpointer() { Stop(); }

  void Start(const std::string& path) {
    Stop();
    stop_ = pending_ = urgent_ = false;
    thread_ = std::thread([this, path] { Run(path); });
  }

  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lk(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

  // Around fork(): the thread must not be inside SQLite then, or the child
  // inherits SQLite's locks held by a thread it does not have.
  void HoldForFork() { busy_.lock(); }
  void ReleaseAfterFork() { busy_.unlock(); }
  // In the child the thread does not exist: let go of it unjoined.
  void ForgetAfterFork() {
    if (thread_.joinable()) thread_.detach();
    new (&mu_) std::mutex;
    new (&cv_) std::condition_variable;
    new (&busy_) std::mutex;
  }

  void Kick(bool now = false) {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lk(mu_);
      pending_ = true;
      urgent_ |= now;
    }
    cv_.notify_all();
  }

 private:
  void Run(const std::string& path) {
    std::unique_lock<std::mutex> busy(busy_);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      Log::Warning("PlayerPrefs: checkpoints of " + path + " run at close only: " + sqlite3_errmsg(db));
      sqlite3_close_v2(db);
      db = nullptr;
    }
    if (db) {
      sqlite3_busy_timeout(db, 1000);
      // A connection sees the log only once it has read the file.
      sqlite3_exec(db, "PRAGMA journal_size_limit=1048576; SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                   nullptr);
    }
    busy.unlock();
    std::unique_lock<std::mutex> lk(mu_);
    for (;;) {
      cv_.wait(lk, [&] { return pending_ || stop_; });
      if (stop_) break;
      if (!urgent_) cv_.wait_for(lk, std::chrono::milliseconds(50), [&] { return stop_ || urgent_; });
      if (stop_) break;
      pending_ = urgent_ = false;
      lk.unlock();
      busy.lock();
      // Passive: never holds up the main connection's writes.
      if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      busy.unlock();
      lk.lock();
    }
    lk.unlock();
    busy.lock();
    if (db) sqlite3_close_v2(db);
  }

  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::mutex busy_;  // held while the thread is inside SQLite
  bool stop_ = false, pending_ = false, urgent_ = false;
};

class Store;
Store& S();

class Store {
 public:
  Store() {
    pthread_atfork([] { S().BeforeFork(); }, [] { S().AfterForkInParent(); }, [] { S().AfterForkInChild(); });
  }
  ~Store() { CloseDb(); }

  std::mutex mu;

  // A connection must not be used across fork(): the child forgets the
  // parent's (without closing it, which could disturb the parent's file) and
  // opens its own on its next call.
  void BeforeFork() {
    mu.lock();
    checkpointer_.HoldForFork();
  }
  void AfterForkInParent() {
    checkpointer_.ReleaseAfterFork();
    mu.unlock();
  }
  void AfterForkInChild() {
    new (&mu) std::mutex;
    checkpointer_.ForgetAfterFork();
    db_ = nullptr;
    upsert_ = del_ = delAll_ = nullptr;
    inTxn_ = false;
    batchDepth_ = 0;
    opened_ = false;
    cache_.clear();
    unsaved_.clear();
    unsavedAll_ = false;
  }

  void EnsureOpen() {
    if (opened_) return;
    if (!path_.empty()) return OpenAt(path_);  // reopening in a forked child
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
      Log::Error("PlayerPrefs: cannot open " + path_ + ": " + why + "; new values are kept in memory until Save succeeds");
      CloseDb();
      return;
    }
    ReplaceDamaged(why, "is unreadable", true);
  }

  // Moves a bad file aside and starts a fresh one holding whatever could still
  // be read from it. When the file cannot be moved it is left untouched and
  // the store runs from memory.
  void ReplaceDamaged(const std::string& why, const char* state, bool salvage) {
    CloseDb();
    if (salvage)
      for (auto& [k, v] : Salvage()) cache_.try_emplace(k, std::move(v));
    std::string aside;
    if (!MoveAside(&aside)) {
      Log::Error("PlayerPrefs: store " + path_ + " " + state + " (" + why +
                 ") and cannot be moved aside; values are kept in memory only");
      unsavedAll_ = true;
      return;
    }
    std::string how = cache_.empty() ? "started a fresh store"
                                     : "started a fresh store with " + std::to_string(cache_.size()) + " values recovered";
    Log::Error("PlayerPrefs: store " + path_ + " " + state + " (" + why + "); moved aside to " +
               (aside.empty() ? std::string("<nothing to move>") : aside) + " and " + how);
    std::string err;
    if (TryOpen(&err) != SQLITE_OK) {
      Log::Error("PlayerPrefs: cannot create " + path_ + ": " + err + "; values are kept in memory only");
      CloseDb();
    }
    unsavedAll_ = !cache_.empty() || !db_;
    if (db_) FlushUnsaved();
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
    int rc = Step(delAll_, "DeleteAll");
    if (rc == SQLITE_DONE) return;
    unsavedAll_ = true;
    if (IsDamage(rc)) Recover(rc);
  }

  void Save() {
    FlushUnsaved();
    checkpointer_.Kick(true);
  }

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
    // WAL + NORMAL: a commit is in the log file (the OS's cache of it) when it
    // returns, which a killed process cannot take back. Syncing to the disk is
    // the checkpointer's job, off the main thread, shortly after each commit;
    // so a set costs tens of microseconds instead of a sync, and a power cut
    // can only lose the last fraction of a second.
    rc = ExecChecked("PRAGMA synchronous=NORMAL", why);
    if (rc != SQLITE_OK) return rc;
    // Keeps the log from staying at the size of the largest burst of sets.
    rc = ExecChecked("PRAGMA journal_size_limit=1048576", why);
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
    // Replaces the automatic checkpoint, which would run inside a set.
    sqlite3_wal_hook(db_, &Store::OnCommit, this);
    checkpointer_.Start(path_);
    return SQLITE_OK;
  }

  static int OnCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages > 0) static_cast<Store*>(self)->checkpointer_.Kick();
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
    Cache loaded;
    int rc = ReadRows(db_, loaded, &skipped);
    if (rc != SQLITE_DONE) return Fail(rc, why);
    // Normally the cache is empty here. After a failed open it holds the
    // values set since, which are newer than the file's.
    if (!unsavedAll_) {
      for (auto& [k, v] : loaded)
        if (!unsaved_.count(k)) cache_.insert_or_assign(k, std::move(v));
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
    checkpointer_.Stop();
    for (sqlite3_stmt** st : {&upsert_, &del_, &delAll_}) {
      if (*st) sqlite3_finalize(*st);
      *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    inTxn_ = false;
  }

  // Renames the file (and its log) out of the way. False when a file is there
  // but cannot be renamed; *aside is "" when there was nothing to move.
  bool MoveAside(std::string* aside) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path_ + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(name, ec)) || fs::exists(name + "-wal", ec); ++n)
      name = base + "-" + std::to_string(n);

    aside->clear();
    if (fs::exists(fs::symlink_status(path_, ec))) {
      fs::rename(path_, name, ec);
      if (ec) return false;
      *aside = name;
    }
    if (fs::exists(path_ + "-wal", ec)) {
      fs::rename(path_ + "-wal", name + "-wal", ec);
      // A log left behind would be replayed into the fresh file.
      if (ec) fs::remove(path_ + "-wal", ec);
    }
    fs::remove(path_ + "-shm", ec);
    return true;
  }

  // The file went bad while running: the cache holds every value, so a fresh
  // file is written from it.
  void Recover(int rc) { ReplaceDamaged(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc), "is damaged", false); }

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
  // statement is its own transaction, in the log file when this returns.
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

  Checkpointer checkpointer_;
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
