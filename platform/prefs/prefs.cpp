// Stored settings on SQLite: every value lives in an in-memory cache (loaded
// whole at open) and in one table; each set is committed before it returns.
// The store's own thread checkpoints the log, syncs it and retries writes
// that failed.
#include "platform/prefs/prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/engine/application.h"
#include "platform/engine/localfile.h"
#include "platform/engine/log.h"
#include "platform/prefs/salvage.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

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

// Written into page 1 by the commit that starts a fresh log (see
// Worker::RestartLog); also marks the file as ours.
constexpr int kApplicationId = 0x50726b64;

// A checkpoint runs this long after the last commit, and at most kMaxDelay
// after the first one of a burst. The store's thread looks for commits every
// kTick until kStayAwake has passed without any.
constexpr auto kQuiet = 50ms;
constexpr auto kMaxDelay = 500ms;
constexpr auto kTick = 25ms;
constexpr auto kStayAwake = 30s;
// Writes that failed are tried again this often by the store's thread.
constexpr auto kRetryEvery = 2s;
// The store's thread starts a fresh log once this many frames (about 1 MB)
// have been copied into the file.
constexpr int kRestartFrames = 256;

// Salvage reads files up to this size; a prefs file is a few kilobytes.
constexpr size_t kMaxSalvageBytes = size_t(64) << 20;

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
bool IsUnwritable(int rc) {
  int p = rc & 0xff;
  return p == SQLITE_READONLY || p == SQLITE_PERM || p == SQLITE_AUTH;
}
bool IsDamage(int rc) {
  return rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW && !IsTransient(rc) && !IsUnwritable(rc);
}

// Reads every row it can into out (keys already there are kept); returns
// SQLITE_DONE when the whole table was read.
int ReadRows(sqlite3* db, const char* sql, Cache& out, size_t* skipped) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!k) {
      ++*skipped;
      continue;
    }
    std::string key(k, size_t(sqlite3_column_bytes(st, 0)));
    if (out.count(key)) continue;
    switch (sqlite3_column_int(st, 1)) {
      case kInt: {
        sqlite3_int64 v = sqlite3_column_int64(st, 2);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
          ++*skipped;
          continue;
        }
        out.emplace(std::move(key), int32_t(v));
        break;
      }
      case kFloat:
        // SQLite keeps NaN as NULL.
        out.emplace(std::move(key), sqlite3_column_type(st, 2) == SQLITE_NULL
                                        ? std::numeric_limits<float>::quiet_NaN()
                                        : float(sqlite3_column_double(st, 2)));
        break;
      case kString: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        out.emplace(std::move(key), t ? std::string(t, size_t(sqlite3_column_bytes(st, 2))) : std::string());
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

const char* kForward = "SELECT key, type, value FROM prefs";
const char* kBackward = "SELECT key, type, value FROM prefs ORDER BY key DESC";

// A path as an SQLite URI file name.
std::string FileUri(const std::string& path, const char* query) {
  std::string out = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "?" + query;
}

class Store;
Store& S();

// The store's own thread and connection: it copies committed log pages into
// the file and syncs both (shortly after commits, so a burst shares one
// sync), starts each fresh log itself so that a set never waits for the
// sync that comes with one, and retries writes that failed.
class Worker {
 public:
  ~Worker() { Stop(); }

  void Start(const std::string& path) {
    Stop();
    path_ = path;
    stop_ = urgent_ = retry_ = false;
    commits_ = 0;
    sleeping_ = false;
    thread_ = std::thread([this] { Run(); });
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

  // A commit of the main connection reached the log. While sets are
  // recent the thread polls the count on a short tick, so a set costs no
  // wake-up (which alone costs as much as the write); only a set after a
  // long quiet spell wakes it.
  void Committed() {
    commits_.fetch_add(1);
    if (sleeping_.load()) {
      std::lock_guard<std::mutex> lk(mu_);
      cv_.notify_all();
    }
  }

  void SyncNow() {
    {
      std::lock_guard<std::mutex> lk(mu_);
      urgent_ = true;
    }
    cv_.notify_all();
  }

  // Some values wait to be written: try again in a while (or at once).
  void RetryLater(bool now = false) {
    {
      std::lock_guard<std::mutex> lk(mu_);
      if (retry_ && !now) return;
      retry_ = true;
      next_ = now ? Clock::now() : Clock::now() + kRetryEvery;
    }
    cv_.notify_all();
  }

  // Closes this thread's connections (from any thread), before the file is
  // moved aside or replaced.
  void DropConnection() {
    std::lock_guard<std::mutex> c(connMu_);
    CloseConnections();
  }

  // Around fork(): the thread must not be inside SQLite then, or the child
  // inherits SQLite's locks held by a thread it does not have.
  void HoldForFork() {
    connMu_.lock();
    mu_.lock();
  }
  void ReleaseAfterFork() {
    mu_.unlock();
    connMu_.unlock();
  }
  // In the child the thread does not exist: let go of it (and of its
  // connection, which belongs to the parent) unjoined.
  void ForgetAfterFork() {
    if (thread_.joinable()) thread_.detach();
    new (&mu_) std::mutex;
    new (&cv_) std::condition_variable;
    new (&connMu_) std::mutex;
    db_ = pin_ = nullptr;
  }

 private:
  void Run();
  void Checkpoint(uint64_t commitsSeen);
  void RestartLog();

  void Pin();

  // db_ checkpoints and starts fresh logs; pin_ only reads.
  bool OpenConnections() {
    if (db_ && pin_) return true;
    CloseConnections();
    for (sqlite3** c : {&db_, &pin_}) {
      if (sqlite3_open_v2(path_.c_str(), c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        CloseConnections();
        return false;
      }
      sqlite3_busy_timeout(*c, 1000);
      sqlite3_wal_autocheckpoint(*c, 0);
      // A connection sees the log only once it has read the file.
      if (sqlite3_exec(*c,
                       "PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=1048576;"
                       " SELECT count(*) FROM sqlite_schema",
                       nullptr, nullptr, nullptr) != SQLITE_OK) {
        CloseConnections();
        return false;
      }
    }
    return true;
  }

  void CloseConnections() {
    for (sqlite3** c : {&db_, &pin_}) {
      if (*c) sqlite3_close_v2(*c);
      *c = nullptr;
    }
  }

  std::string path_;
  std::thread thread_;
  std::mutex mu_;  // the fields below
  std::condition_variable cv_;
  bool stop_ = false, urgent_ = false, retry_ = false;
  Clock::time_point next_;  // of the retry
  std::atomic<uint64_t> commits_{0};
  std::atomic<bool> sleeping_{false};  // in an untimed wait: a commit must wake it
  std::mutex connMu_;  // held while the connections are in use
  sqlite3* db_ = nullptr;
  sqlite3* pin_ = nullptr;
};

class Store {
 public:
  Store() {
    pthread_atfork([] { S().BeforeFork(); }, [] { S().AfterForkInParent(); }, [] { S().AfterForkInChild(); });
  }
  ~Store() {
    worker_.Stop();
    CloseDb();
  }

  std::mutex mu;

  // A connection must not be used across fork(): the child forgets the
  // parent's (without closing it, which could disturb the parent's file) and
  // opens its own on its next call.
  void BeforeFork() {
    mu.lock();
    worker_.HoldForFork();
  }
  void AfterForkInParent() {
    worker_.ReleaseAfterFork();
    mu.unlock();
  }
  void AfterForkInChild() {
    new (&mu) std::mutex;
    worker_.ForgetAfterFork();
    db_ = nullptr;
    upsert_ = del_ = delAll_ = nullptr;
    inTxn_ = false;
    batchDepth_ = 0;
    opened_ = false;
    cache_.clear();
    unsaved_.clear();
    unsavedAll_ = readOnly_ = failing_ = false;
  }

  void EnsureOpen() {
    if (opened_) return;
    if (!path_.empty()) return OpenAt(path_);  // reopening in a forked child
    std::string dir = Application::persistentDataPath();
    OpenAt(dir.empty() ? std::string("prefs.sqlite3") : dir + "/prefs.sqlite3");
  }

  void OpenAt(const std::string& path) {
    worker_.Stop();
    CloseDb();
    cache_.clear();
    unsaved_.clear();
    unsavedAll_ = readOnly_ = failing_ = false;
    path_ = path;
    opened_ = true;

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    worker_.Start(path_);

    std::string why;
    int rc = TryOpen(&why, 1000);
    if (rc == SQLITE_OK) return;
    bool writable = CanWrite();
    if (IsDamage(rc) && writable) return ReplaceDamaged(why, "is unreadable", true);

    // The file is kept as it is; the session plays on what it holds.
    for (auto& [k, v] : Salvage()) cache_.try_emplace(k, std::move(v));
    std::string values = std::to_string(cache_.size()) + " stored values";
    if (!writable || IsUnwritable(rc)) {
      readOnly_ = true;
      Log::Warning("PlayerPrefs: " + path_ + " cannot be written (" + why + "); playing on its " + values +
                   ", read-only: what this session sets is not saved");
    } else {
      Log::Error("PlayerPrefs: cannot open " + path_ + " for writing: " + why + "; playing on its " + values +
                 ", new values are kept in memory and written once it can be");
    }
    failing_ = true;
  }

  void Close() {
    FlushUnsaved(true);
    if (Waiting())
      Log::Error("PlayerPrefs: " + std::to_string(unsavedAll_ ? cache_.size() : unsaved_.size()) +
                 " values could not be written to " + path_ + " before closing");
    worker_.Stop();
    CloseDb();
    cache_.clear();
    unsaved_.clear();
    unsavedAll_ = readOnly_ = failing_ = false;
    opened_ = false;
    path_.clear();
  }

  const std::string& path() const { return path_; }

  PlayerPrefs::Storage State() const {
    if (readOnly_) return PlayerPrefs::Storage::kReadOnly;
    return Waiting() ? PlayerPrefs::Storage::kPending : PlayerPrefs::Storage::kSaved;
  }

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
    if (db_ && Step(delAll_, "DeleteAll") == SQLITE_DONE) return;
    unsavedAll_ = true;
    AfterFailedWrite(db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN);
  }

  void Save() {
    if (db_)
      FlushUnsaved(false);
    else if (Waiting())
      worker_.RetryLater(true);
    worker_.SyncNow();
  }

  // The store's thread retrying; 1 = still waiting, 0 = done, -1 = the
  // store is in use (try again shortly). Never blocks on the store's lock,
  // so stopping the thread under it cannot deadlock.
  int RetryFromWorker() {
    std::unique_lock<std::mutex> lk(mu, std::try_to_lock);
    if (!lk.owns_lock()) return -1;
    if (!opened_) return 0;
    FlushUnsaved(true);
    return Waiting() ? 1 : 0;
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
      FlushUnsaved(false);
      return;
    }
    inTxn_ = false;
    int rc = Exec("COMMIT");
    if (rc != SQLITE_OK) {
      LogFailure("commit batch", rc);
      Exec("ROLLBACK");
      // The cache already holds the batch; write it again as a whole.
      unsavedAll_ = true;
      AfterFailedWrite(rc);
    }
    FlushUnsaved(false);
  }

 private:
  bool Waiting() const { return unsavedAll_ || !unsaved_.empty(); }

  // Whether the folder and the file (when there is one) accept writes. This
  // is what tells a read-only folder or file from a damaged file.
  bool CanWrite() const {
    fs::path parent = fs::path(path_).parent_path();
    std::string dir = parent.empty() ? std::string(".") : parent.string();
    if (access(dir.c_str(), W_OK) != 0) return false;
    std::error_code ec;
    return !fs::exists(fs::symlink_status(path_, ec)) || access(path_.c_str(), W_OK) == 0;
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
    unsavedAll_ = true;
    std::string err;
    if (TryOpen(&err, 1000) != SQLITE_OK) {
      Log::Error("PlayerPrefs: cannot create " + path_ + ": " + err + "; values are kept in memory until it can be");
      CloseDb();
      failing_ = true;
      worker_.RetryLater();
      return;
    }
    FlushUnsaved(false);
  }

  // Opens the main connection and loads the file's rows into the cache.
  // busyMs: how long to wait for another process holding the file.
  int TryOpen(std::string* why, int busyMs) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, why);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
      *why = "the file is read-only";
      CloseDb();
      return SQLITE_READONLY;
    }
    // A garbage file fails on the first read of its header, i.e. here.
    rc = ExecChecked("PRAGMA journal_mode=WAL", why);
    if (rc != SQLITE_OK) return rc;
    // WAL + NORMAL: a commit is in the log file (the OS's cache of it) when it
    // returns, which a killed process cannot take back. Syncing to the disk is
    // the store thread's job, shortly after each commit; so a set costs tens
    // of microseconds instead of a sync, and a power cut can only lose the
    // last fraction of a second.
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
    // A set that meets the store's thread starting a fresh log waits for it
    // in short steps rather than SQLite's millisecond sleeps.
    sqlite3_busy_handler(db_, &Store::OnBusy, nullptr);
    // Replaces the automatic checkpoint, which would run inside a set.
    sqlite3_wal_hook(db_, &Store::OnCommit, this);
    readOnly_ = false;
    worker_.SyncNow();
    return SQLITE_OK;
  }

  static int OnBusy(void*, int tries) {
    if (tries >= 2000) return 0;  // about 100 ms
    usleep(50);
    return 1;
  }

  static int OnCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages > 0) static_cast<Store*>(self)->worker_.Committed();
    return SQLITE_OK;
  }

  int Fail(int rc, std::string* why) {
    *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (db_) rc = sqlite3_extended_errcode(db_);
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
    int rc = ReadRows(db_, kForward, loaded, &skipped);
    if (rc != SQLITE_DONE) return Fail(rc, why);
    // Normally the cache is empty here. After a failed open it holds what
    // was read then and the values set since, which are newer than the file's.
    if (!unsavedAll_) {
      for (auto& [k, v] : loaded)
        if (!unsaved_.count(k)) cache_.insert_or_assign(k, std::move(v));
    }
    if (skipped)
      Log::Warning("PlayerPrefs: ignored " + std::to_string(skipped) + " unreadable entries in " + path_);
    return SQLITE_OK;
  }

  // Whatever rows the file (and its log) still yields, read without writing
  // anything: SQLite front to back, then back to front (which passes a
  // damaged page from the other side), then every page read by hand for
  // rows on pages the tree no longer reaches.
  Cache Salvage() const {
    Cache out;
    size_t skipped = 0;
    bool complete = false;
    std::error_code ec;
    bool hasLog = fs::file_size(path_ + "-wal", ec) > 32 && !ec;
    // Without a shared-memory file (a read-only folder) SQLite reads a store
    // only as immutable, which ignores the log; with no log that is all of it.
    for (const char* mode : {"mode=ro", "immutable=1"}) {
      if (mode[0] == 'i' && hasLog) break;
      sqlite3* db = nullptr;
      int rc = sqlite3_open_v2(FileUri(path_, mode).c_str(), &db,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
      if (rc == SQLITE_OK) {
        rc = ReadRows(db, kForward, out, &skipped);
        complete = rc == SQLITE_DONE;
        bool unopenable = (rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY;
        if (!complete && !unopenable) ReadRows(db, kBackward, out, &skipped);
        sqlite3_close_v2(db);
        if (!unopenable) break;
      } else {
        sqlite3_close_v2(db);
      }
    }
    if (complete) return out;
    std::string file, log;
    if (!ReadLocalFile(path_, &file, nullptr, kMaxSalvageBytes)) return out;
    ReadLocalFile(path_ + "-wal", &log, nullptr, kMaxSalvageBytes);
    for (auto& row : prefs_salvage::Scan(file, log).rows) {
      if (out.count(row.key)) continue;
      if (row.type == kInt) {
        int64_t v = std::get<int64_t>(row.value);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
          out.emplace(row.key, int32_t(v));
      } else if (row.type == kFloat) {
        out.emplace(row.key, float(std::get<double>(row.value)));
      } else {
        out.emplace(row.key, std::get<std::string>(row.value));
      }
    }
    return out;
  }

  void CloseDb() {
    worker_.DropConnection();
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

  // A write failed: a damaged file is replaced from the cache (which holds
  // every value); anything else is retried by the store's thread.
  void AfterFailedWrite(int rc) {
    if (db_ && IsDamage(rc))
      return ReplaceDamaged(sqlite3_errmsg(db_), "is damaged", false);
    if (IsUnwritable(rc)) readOnly_ = true;
    worker_.RetryLater();
  }

  int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  int Step(sqlite3_stmt* st, const char* what) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) LogFailure(what, rc);
    return rc;
  }

  // While writes keep failing only the first failure is logged.
  void LogFailure(const char* what, int rc) {
    if (failing_) return;
    failing_ = true;
    Log::Error(std::string("PlayerPrefs: ") + what + " failed: " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) +
               "; values are kept in memory and written once " + path_ + " can be");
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
      worker_.RetryLater();
      return;
    }
    int rc = WriteOne(key, v);
    if (rc == SQLITE_DONE) {
      unsaved_.erase(key);
      readOnly_ = false;
      if (!inTxn_ && Waiting()) FlushUnsaved(false);
      return;
    }
    unsaved_.insert(key);
    AfterFailedWrite(sqlite3_extended_errcode(db_));
  }

  // Writes what earlier writes could not, all in one transaction. Only the
  // store's thread (and Close) may reopen the file for it: an open can wait
  // on another process's lock.
  void FlushUnsaved(bool mayOpen) {
    if (!Waiting()) return;
    if (!db_) {
      if (!mayOpen || !opened_ || path_.empty()) return;
      std::string why;
      if (TryOpen(&why, 20) != SQLITE_OK) return;  // still unavailable; keep waiting
    }
    if (inTxn_) return;  // the batch's commit will come back here
    if (Exec("BEGIN IMMEDIATE") != SQLITE_OK) return;
    size_t n = unsavedAll_ ? cache_.size() : unsaved_.size();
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
      unsavedAll_ = readOnly_ = false;
      if (failing_) Log::Info("PlayerPrefs: wrote " + std::to_string(n) + " waiting values to " + path_);
      failing_ = false;
      return;
    }
    Exec("ROLLBACK");
    if (db_ && IsDamage(sqlite3_extended_errcode(db_))) {
      unsavedAll_ = true;
      ReplaceDamaged(sqlite3_errmsg(db_), "is damaged", false);
    }
  }

  Worker worker_;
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
  bool readOnly_ = false;  // the file could not be opened for writing
  bool failing_ = false;   // the last write failed (logged once)
};

Store& S() {
  static Store s;
  return s;
}

void Worker::Run() {
  uint64_t checkpointed = 0, seen = 0;
  Clock::time_point changed, pendingSince, active = Clock::now();
  std::unique_lock<std::mutex> lk(mu_);
  while (!stop_) {
    auto now = Clock::now();
    uint64_t c = commits_.load();
    std::optional<Clock::time_point> ckptAt;
    if (c != checkpointed || urgent_) {
      if (c != seen) {
        if (seen == checkpointed) pendingSince = now;
        seen = c;
        changed = active = now;
      }
      ckptAt = urgent_ ? now : std::min(changed + kQuiet, pendingSince + kMaxDelay);
    }
    if (ckptAt && now >= *ckptAt) {
      urgent_ = false;
      checkpointed = seen = c;
      lk.unlock();
      Checkpoint(c);
      lk.lock();
      active = Clock::now();
      continue;
    }
    if (retry_ && now >= next_) {
      retry_ = false;
      lk.unlock();
      int r = S().RetryFromWorker();
      lk.lock();
      if (r != 0 && !retry_) {
        retry_ = true;
        next_ = Clock::now() + (r < 0 ? Clock::duration(10ms) : Clock::duration(kRetryEvery));
      }
      continue;
    }
    std::optional<Clock::time_point> due = ckptAt;
    if (retry_ && (!due || next_ < *due)) due = next_;
    if (!ckptAt && now - active < kStayAwake) due = std::min(due.value_or(now + kTick), now + kTick);
    if (due) {
      cv_.wait_until(lk, *due);
      continue;
    }
    // Quiet for a while: sleep until a commit or a call wakes this thread.
    // The flag is set before the count is read again, and a commit bumps
    // the count before it reads the flag, so one of them sees the other.
    sleeping_.store(true);
    cv_.wait(lk, [&] { return stop_ || urgent_ || retry_ || commits_.load() != checkpointed; });
    sleeping_.store(false);
    active = Clock::now();
  }
  lk.unlock();
  DropConnection();
}

// Passive: never holds up the main connection's writes. It syncs the log,
// copies it into the file and syncs the file.
//
// A commit that finds the log wholly copied starts it afresh from its first
// frame, and such a commit syncs the log's new header before anything else
// (without that a power cut could replay stale frames). To keep that sync
// off the thread that sets values, the pin connection holds a read of the
// newest snapshot across the checkpoint, which makes SQLite append to the log
// instead; this thread starts the fresh log itself, when it has grown or is
// empty. The main connection's page cache stays valid meanwhile, as nothing
// else writes.
void Worker::Checkpoint(uint64_t commitsSeen) {
  std::lock_guard<std::mutex> c(connMu_);
  if (!OpenConnections()) return;
  Pin();
  int log = -1, done = -1;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
  if (rc != SQLITE_OK) {
    if ((rc & 0xff) != SQLITE_BUSY) CloseConnections();
    return;
  }
  if (log < 0 || log != done || (log > 0 && log < kRestartFrames)) return;
  if (commits_.load() != commitsSeen) return;  // more was committed meanwhile
  RestartLog();
}

// Holds a read of the newest snapshot on the pin connection.
void Worker::Pin() {
  sqlite3_exec(pin_, "COMMIT", nullptr, nullptr, nullptr);
  if (sqlite3_exec(pin_, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
    sqlite3_exec(pin_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// The commit that starts the fresh log rewrites page 1 with the application
// id it already holds. The write lock is taken before the pin lets go, so
// no set can slip in and start the log itself.
void Worker::RestartLog() {
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
  sqlite3_exec(pin_, "COMMIT", nullptr, nullptr, nullptr);
  std::string sql = "PRAGMA application_id=" + std::to_string(kApplicationId);
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  Pin();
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

PlayerPrefs::Storage PlayerPrefs::StorageState() {
  Store& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.EnsureOpen();
  return s.State();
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
