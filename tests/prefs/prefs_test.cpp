// Stored settings: typed values and defaults, durability when the process is
// killed right after a set, recovery from unusable store files, read-only and
// full storage, and syncing kept off the thread that sets values.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"
#include "tests/support/process_state.h"

namespace fs = std::filesystem;
using eng::PlayerPrefs;

namespace {

// Fixture that gives each test its own temporary directory and a store path inside it. The store
// is static and process-wide, so TearDown closes it before the directory under it is deleted.
// SetUp does not open it, because several tests first have to put a damaged or read-only file at
// that path.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable string; tmpl holds the
    // real directory name only after the call.
    std::string tmpl = (fs::temp_directory_path() / "parkade-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = dir_ + "/prefs.sqlite3";
  }
  void TearDown() override {
    PlayerPrefs::Close();
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Drops the open store and reads the same path again, so what later checks see must have come
  // from the file and not from memory.
  void Reopen() {
    PlayerPrefs::Close();
    PlayerPrefs::Open(file_);
  }
  std::vector<std::string> AsideFiles() const { return AsideFilesIn(dir_); }
  // Takes the directory as a parameter because one test keeps its stores in subfolders of dir_.
  // The directory must exist, or the iterator throws.
  static std::vector<std::string> AsideFilesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
      std::string n = e.path().filename().string();
      // rfind with position 0 is a prefix test. A log file moved aside along with its store has
      // "-wal" in its name and is left out, so one replaced store counts as one.
      if (n.rfind("prefs.sqlite3.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos) out.push_back(n);
    }
    return out;
  }
  std::string dir_, file_;
};

TEST_F(PrefsTest, TypedValuesDefaultsAndMismatchesSurviveReopen) {
  PlayerPrefs::Open(file_);
  const float inf = std::numeric_limits<float>::infinity();
  // The explicit length of 5 covers 'a', the NUL, 'b' and the two bytes of one UTF-8 character.
  // Without it the string would end at the NUL and hold just "a".
  const std::string withNul("a\0b\xc3\xa9", 5);
  PlayerPrefs::SetInt("UnlockedLevels", 7);
  PlayerPrefs::SetInt("Min", std::numeric_limits<int>::min());
  PlayerPrefs::SetFloat("Volume", 0.1f);
  PlayerPrefs::SetFloat("Huge", -3.4e38f);
  PlayerPrefs::SetFloat("Inf", inf);
  PlayerPrefs::SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetString("GameId", "com.example.game");
  PlayerPrefs::SetString("Raw", withNul);
  PlayerPrefs::SetString("", "empty key");
  // The second set changes the type of an existing key. The checks below expect the string to win
  // and GetInt to give its default, so no trace of the old integer may remain.
  PlayerPrefs::SetInt("Retyped", 3);
  PlayerPrefs::SetString("Retyped", "now a string");
  PlayerPrefs::SetInt("Gone", 1);
  PlayerPrefs::DeleteKey("Gone");

  // The first pass reads before any reopen, the second after the Reopen at the end of the first.
  // That Reopen also runs after the second pass, so the store is open again for the DeleteAll
  // part.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "cached" : "after reopen");
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevels"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Huge"), -3.4e38f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Inf"), inf);
    // NaN never compares equal to itself, hence isnan. The default of 1 makes a lost key fail
    // here.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("NaN", 1.f)));
    EXPECT_EQ(PlayerPrefs::GetString("GameId"), "com.example.game");
    EXPECT_EQ(PlayerPrefs::GetString("Raw"), withNul);
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    EXPECT_EQ(PlayerPrefs::GetString("Retyped"), "now a string");

    // Missing keys and keys of another type give the caller's default.
    EXPECT_EQ(PlayerPrefs::GetInt("Missing", 42), 42);
    EXPECT_EQ(PlayerPrefs::GetString("Missing", "dflt"), "dflt");
    // The stored integer is 7, so a getter that converted between types would return 7 instead of
    // the default 2.5.
    EXPECT_EQ(PlayerPrefs::GetFloat("UnlockedLevels", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("UnlockedLevels", "x"), "x");
    EXPECT_EQ(PlayerPrefs::GetInt("Volume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("GameId", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("Retyped", -1), -1);

    EXPECT_TRUE(PlayerPrefs::HasKey("Volume"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Missing"));
    Reopen();
  }

  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("GameId"));
  // The key was already gone before this reopen; checking again shows that the deletion reached
  // the file too.
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("GameId"));
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevels", -1), -1);
  PlayerPrefs::SetInt("AfterDeleteAll", 1);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("AfterDeleteAll"), 1);
}

TEST_F(PrefsTest, BatchWritesTogetherAndNests) {
  PlayerPrefs::Open(file_);
  {
    PlayerPrefs::Batch outer;
    for (int i = 0; i < 50; ++i) PlayerPrefs::SetInt("k" + std::to_string(i), i);
    {
      // The inner batch ends while the outer one is still open, and the DeleteKey after it still
      // belongs to the outer batch. k0 is both set and deleted inside that batch, so the writes
      // must take effect in the order they were made.
      PlayerPrefs::Batch inner;
      PlayerPrefs::SetString("nested", "yes");
    }
    PlayerPrefs::DeleteKey("k0");
    EXPECT_EQ(PlayerPrefs::GetInt("k49"), 49);  // visible before the batch ends
  }
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("k0"));
  EXPECT_EQ(PlayerPrefs::GetInt("k49"), 49);
  EXPECT_EQ(PlayerPrefs::GetString("nested"), "yes");
}

TEST_F(PrefsTest, DefaultFileIsInThePersistentDataFolder) {
  // Nothing in this test calls Open. With the store closed, the next SetInt has to open it by
  // itself, at a path built from the persistent data folder, which does not exist yet.
  PlayerPrefs::Close();
  eng::Application::setPersistentDataPath(dir_ + "/data");
  PlayerPrefs::SetInt("TotalEarning", 5);
  EXPECT_EQ(PlayerPrefs::path(), dir_ + "/data/prefs.sqlite3");
  PlayerPrefs::Close();
  EXPECT_TRUE(fs::exists(dir_ + "/data/prefs.sqlite3"));
  // This read comes after a Close, so it also relies on the store opening itself again.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 5);
  // The path is process-wide and points into a directory that TearDown deletes, so it is not left
  // behind for later tests.
  eng::Application::setPersistentDataPath("");
}

// The child sets values, tells the parent, and is killed with SIGKILL before it
// can do anything else: no Save, no close, no exit handlers. The parent keeps
// its own store open meanwhile, so the child also shows that a forked process
// gets a connection of its own.
TEST_F(PrefsTest, SetIsDurableWhenTheProcessIsKilledRightAfter) {
  PlayerPrefs::Open(file_);
  PlayerPrefs::SetInt("parent", 1);
  for (bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "batch" : "single sets");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      // Reads the parent's key through the store the child inherited. The child leaves with _exit,
      // so the test framework's exit handlers do not run twice; the differing codes show up in the
      // parent's failure message.
      if (PlayerPrefs::GetInt("parent") != 1) _exit(3);
      if (batched) {
        // The batch lives only in this block, so it has ended before the byte below tells the
        // parent that the values are set.
        PlayerPrefs::Batch b;
        for (int i = 0; i < 20; ++i) PlayerPrefs::SetInt("b" + std::to_string(i), i * 10);
      } else {
        PlayerPrefs::SetInt("coins", 1234);
        PlayerPrefs::SetFloat("Volume", 0.75f);
        PlayerPrefs::SetString("GameId", "kill-test");
      }
      char c = 'x';
      if (write(fds[1], &c, 1) != 1) _exit(2);
      // Keeps the child alive until the signal arrives, so it cannot end in an orderly way first.
      for (;;) pause();
    }
    // The parent must give up its copy of the write end. If the child exits early, read then
    // returns 0 and the assertion fails, where it would otherwise block forever.
    close(fds[1]);
    char c = 0;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    // Confirms that the signal ended the child; a normal exit would mean that one of its own
    // checks failed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit status " << WEXITSTATUS(status);

    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("parent"), 1);
    if (batched) {
      for (int i = 0; i < 20; ++i) EXPECT_EQ(PlayerPrefs::GetInt("b" + std::to_string(i), -1), i * 10);
    } else {
      EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1234);
      EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.75f);
      EXPECT_EQ(PlayerPrefs::GetString("GameId"), "kill-test");
    }
  }
}

// One way to spoil the store: make is called with the store's path while the store is closed and
// the directory empty, and leaves something unusable there.
struct Damage {
  const char* name;
  void (*make)(const std::string& file);
};

void WriteGarbage(const std::string& f) {
  std::ofstream(f, std::ios::binary) << "this is not a database, just some text the disk handed back\n"
                                     << std::string(5000, '\x7f');
}

// A real store cut short, as a partial copy or a full disk leaves it.
void Truncate(const std::string& f) {
  PlayerPrefs::Open(f);
  {
    PlayerPrefs::Batch b;
    for (int i = 0; i < 2000; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, 'v'));
  }
  PlayerPrefs::Close();  // checkpoints the log into the file
  // The values alone come to 2000 * 100 = 200,000 bytes, so halving the file cuts off many whole
  // pages while the header at the front stays intact. The store has to be closed first, or rows
  // could still sit in the log beside the file.
  fs::resize_file(f, fs::file_size(f) / 2);
}

// This file is a sound SQLite database, so an integrity check finds nothing wrong with it. Just
// the columns of its prefs table are not the store's.
void ForeignDatabase(const std::string& f) {
  sqlite3* db = nullptr;
  sqlite3_open(f.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// The directory is not empty, so a plain unlink or rmdir cannot clear it out of the way, but a
// rename can.
void Directory(const std::string& f) { fs::create_directories(f + "/inside"); }

TEST_F(PrefsTest, UnusableFileIsMovedAsideAndReplaced) {
  const Damage cases[] = {
      {"garbage", WriteGarbage},
      {"truncated", Truncate},
      {"foreign table", ForeignDatabase},
      {"directory", Directory},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    PlayerPrefs::Close();
    // Empties the directory between cases, so that the single aside file counted below belongs to
    // this case.
    for (auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    d.make(file_);
    // Cleared after make, since Truncate opens a store itself and may log; the messages checked
    // below must come from the Open that follows.
    eng::Log::ClearCapture();

    PlayerPrefs::Open(file_);
    EXPECT_TRUE(eng::Log::Contains("PlayerPrefs: store " + file_ + " is unreadable"));
    EXPECT_TRUE(eng::Log::Contains("moved aside to " + file_ + ".corrupt-"));
    EXPECT_EQ(AsideFiles().size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 9), 9);

    // The fresh store works and keeps what is set from now on.
    PlayerPrefs::SetInt("coins", 10);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
    // Still one: the replacement opened normally and was not moved aside in its turn.
    EXPECT_EQ(AsideFiles().size(), 1u);
  }
}

TEST_F(PrefsTest, RowsStillReadableInADamagedFileAreKept) {
  PlayerPrefs::Open(file_);
  PlayerPrefs::SetInt("UnlockedLevels", 6);
  PlayerPrefs::SetString("GameId", "keep-me");
  PlayerPrefs::Close();
  // Another table in the same file loses a page: the integrity check fails,
  // the prefs table itself is still readable.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  // 500 blobs of 200 bytes are about 100,000 bytes, far more than a page, so the junk table
  // spreads over many pages and its root holds pointers to them.
  sqlite3_exec(db, "CREATE TABLE junk(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
               " WHERE i < 500) INSERT INTO junk SELECT randomblob(200) FROM n;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'junk'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  long root = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  {
    // Opening for both input and output keeps the existing content; output alone would truncate
    // the file. SQLite's handle is closed by now, so the bytes are changed behind no open
    // connection.
    std::fstream f(file_, std::ios::binary | std::ios::in | std::ios::out);
    // SQLite numbers pages from 1, so page n starts at (n - 1) * 4096; a root page of 3 would
    // start at byte 8192. The 4096 must match the store's page size.
    f.seekp((root - 1) * 4096);
    f << std::string(4096, '\xee');
  }

  PlayerPrefs::Open(file_);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevels"), 6);
  EXPECT_EQ(PlayerPrefs::GetString("GameId"), "keep-me");
  EXPECT_TRUE(eng::Log::Contains("with 2 values recovered"));
  EXPECT_EQ(AsideFiles().size(), 1u);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetString("GameId"), "keep-me");
}

// Runs body in a forked child and returns what it wrote. unprivileged: as
// user nobody when this process is root, so that file modes apply.
std::string InChild(const std::function<std::string()>& body, bool unprivileged = false) {
  int fds[2];
  if (pipe(fds) != 0) return "[no pipe]";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The group is changed first, because after setuid the process no longer has the right to
    // change it.
    if (unprivileged && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    std::string out = body();
    // write may take just part of the data, so the loop goes on from where it stopped.
    for (size_t at = 0; at < out.size();) {
      ssize_t n = write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0) break;
      at += size_t(n);
    }
    _exit(0);
  }
  // Without this the parent would hold a write end itself, and the read loop below would never see
  // end of file.
  close(fds[1]);
  std::string out;
  char buf[4096];
  // The pipe is drained before waitpid. The other way round, a child with more output than the
  // pipe can hold would block in write while the parent waited for it.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that died or left early marks its output, so a comparison with the expected text fails
  // and shows the raw status.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "[child status " + std::to_string(status) + "]";
  return out;
}

// Stores the starting values that Seen reports later, 5 levels and 300 coins, and closes so that
// they are in the file itself and not in the log.
void WriteProgress(const std::string& file) {
  PlayerPrefs::Open(file);
  PlayerPrefs::SetInt("UnlockedLevels", 5);
  PlayerPrefs::SetInt("Currency", 300);
  PlayerPrefs::SetString("GameId", "kept");
  PlayerPrefs::Close();
}

// What a session sees: the store's state, the progress, the coins.
std::string Seen(const char* stage) {
  // Gives text such as "open:2,5,300 ". A whole session in a child process thus comes back as one
  // string that a single comparison can check.
  std::ostringstream o;
  o << stage << ":" << int(PlayerPrefs::StorageState()) << "," << PlayerPrefs::GetInt("UnlockedLevels") << ","
    << PlayerPrefs::GetInt("Currency") << " ";
  return o.str();
}

TEST_F(PrefsTest, UnwritableStorePlaysOnItsStoredValuesAndLeavesTheFileAlone) {
  struct Case {
    const char* name;
    // A folder without write permission stops new files, such as a log, from being created in it;
    // a file without it stops changes to the database alone.
    mode_t folder, file;
    bool logNotMerged;  // a killed process left its last sets in the log
  } cases[] = {
      {"read-only folder", 0555, 0644, false},
      {"read-only file", 0777, 0444, false},
      {"read-only folder, sets still in the log", 0555, 0644, true},
  };
  // mkdtemp makes the directory accessible to its owner only. The child running as another user
  // must be able to pass through it to reach the data folder.
  chmod(dir_.c_str(), 0755);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string data = dir_ + "/data" + std::to_string(n++), file = data + "/prefs.sqlite3";
    fs::create_directories(data);
    WriteProgress(file);
    int coins = 300;
    if (c.logNotMerged) {
      coins = 450;
      // This child dies by SIGKILL right after its set, so no Close merges the log into the file.
      // Its returned status text is expected and ignored.
      InChild([&] {
        PlayerPrefs::Open(file);
        PlayerPrefs::SetInt("Currency", 450);
        kill(getpid(), SIGKILL);
        return std::string();
      });
      // Guards the setup: without a leftover log this case would be the same as the first one.
      ASSERT_TRUE(fs::exists(file + "-wal"));
    }
    chmod(file.c_str(), c.file);
    chmod(data.c_str(), c.folder);
    // Runs in a child because a process that gives up root cannot get it back.
    std::string seen = InChild(
        [&] {
          PlayerPrefs::Open(file);
          std::string out = Seen("open") + PlayerPrefs::GetString("GameId") + " " +
                            std::to_string(eng::Log::Contains("PlayerPrefs: " + file + " cannot be written")) + " ";
          PlayerPrefs::SetInt("Currency", 999);  // earned in this session
          out += Seen("set");
          PlayerPrefs::Close();
          return out;
        },
        true);
    // The 999 is visible within the session although the state stays at 2. After the permissions
    // return, the file still holds the old amount, which is 300, or 450 when the log had not been
    // merged.
    EXPECT_EQ(seen, "open:2,5," + std::to_string(coins) + " kept 1 set:2,5,999 ");
    chmod(data.c_str(), 0755);
    chmod(file.c_str(), 0644);
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), coins);
    EXPECT_EQ(PlayerPrefs::StorageState(), PlayerPrefs::Storage::kSaved);
    PlayerPrefs::Close();
    // A store that cannot be written must not be mistaken for a damaged one and replaced.
    EXPECT_TRUE(AsideFilesIn(data).empty());
  }
}

// A filesystem that fills up and frees space again.
struct Disk {
  const char* name;
  // std::function and not a plain pointer, because the tmpfs variant captures the path of its
  // filler file.
  std::function<void()> fill, free;
};

// The session starts on a full disk, earns coins, space comes back (an
// explicit save writes them); the disk fills again mid-session and frees
// again (the store's thread writes them on its own).
std::string FullDiskSession(const std::string& file, const Disk& disk) {
  // Polls for up to 2000 * 10 ms = 20 s. Running out of time raises no error here; the state in
  // the next Seen differs from 0 and the final comparison fails.
  auto waitSaved = [] {
    for (int i = 0; i < 2000 && PlayerPrefs::StorageState() != PlayerPrefs::Storage::kSaved; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  WriteProgress(file);
  disk.fill();
  PlayerPrefs::Open(file);
  std::string out = Seen("full") + std::to_string(eng::Log::Contains("PlayerPrefs: cannot open " + file)) + " ";
  PlayerPrefs::SetInt("Currency", 450);
  out += Seen("earned");
  disk.free();
  PlayerPrefs::Save();
  waitSaved();
  out += Seen("freed");
  disk.fill();
  // 256 KiB cannot fit into space left over in the existing files, so this set needs room that the
  // full disk does not have.
  PlayerPrefs::SetString("Garage", std::string(256 * 1024, 'g'));
  PlayerPrefs::SetInt("Currency", 700);
  out += Seen("full again");
  // No Save follows this time, so the store has to notice the returned space without being asked.
  disk.free();
  waitSaved();
  out += Seen("freed again");
  PlayerPrefs::Close();
  PlayerPrefs::Open(file);
  out += Seen("reopened") + std::to_string(PlayerPrefs::GetString("Garage").size());
  PlayerPrefs::Close();
  return out;
}

TEST_F(PrefsTest, FullDiskKeepsWhatTheSessionEarnsAndWritesItWhenSpaceReturns) {
  // The first number of each group is the storage state: 0 while nothing waits to be written, even
  // on a full disk, and 1 once a set could not be stored. The last number is the length of the
  // Garage string, 256 * 1024.
  const std::string expected = "full:0,5,300 1 earned:1,5,450 freed:0,5,450 full again:1,5,700 freed again:0,5,700 "
                               "reopened:0,5,700 262144";
  // A real small filesystem, where this machine allows mounting one.
  std::string mnt = dir_ + "/tmpfs";
  fs::create_directories(mnt);
  if (mount("parkade-test", mnt.c_str(), "tmpfs", 0, "size=1m") == 0) {
    std::string filler = mnt + "/filler";
    Disk tmpfs{"tmpfs",
               [&] {
                 std::ofstream f(filler, std::ios::binary | std::ios::app);
                 std::string block(4096, 'x');
                 // Flushing every block makes the failed write show at once; otherwise the stream
                 // could buffer it and the loop would go on past a full disk.
                 while (f.write(block.data(), std::streamsize(block.size())) && f.flush()) {
                 }
               },
               [&] { fs::remove(filler); }};
    EXPECT_EQ(InChild([&] { return FullDiskSession(mnt + "/prefs.sqlite3", tmpfs); }), expected) << "tmpfs";
    // A lazy unmount succeeds even if something still uses the mount, and it has to come before
    // TearDown removes the directory.
    umount2(mnt.c_str(), MNT_DETACH);
  } else {
    std::cout << "[ NOTE     ] cannot mount a tmpfs here (" << std::strerror(errno)
              << "); only the file-size limit stands in for a full disk\n";
  }
  // Everywhere: the process's file-size limit makes every write that grows a
  // file fail, as a full disk does.
  Disk limit{"file-size limit",
             [] {
               // The default action of SIGXFSZ ends the process. Ignored, an over-limit write
               // fails with an error that the store can handle.
               signal(SIGXFSZ, SIG_IGN);
               rlimit r{};
               getrlimit(RLIMIT_FSIZE, &r);
               // Only the soft limit drops. The hard limit stays, so the other function can raise
               // the soft one again without special rights.
               r.rlim_cur = 0;
               setrlimit(RLIMIT_FSIZE, &r);
             },
             [] {
               rlimit r{};
               getrlimit(RLIMIT_FSIZE, &r);
               r.rlim_cur = r.rlim_max;
               setrlimit(RLIMIT_FSIZE, &r);
             }};
  // The limit and the ignored signal apply to a whole process, so they are confined to a child and
  // never touch the test runner.
  EXPECT_EQ(InChild([&] { return FullDiskSession(file_, limit); }), expected) << "file-size limit";
}

TEST_F(PrefsTest, RandomBytesMidFileLoseOnlyTheRowsOnTheDamagedPage) {
  // 124 rows over several pages, packed (no stale copies), each key once.
  std::map<std::string, std::string> rows;
  PlayerPrefs::Open(file_);
  {
    PlayerPrefs::Batch b;
    for (int i = 0; i < 121; ++i) {
      char key[16];
      // The fixed width and the closing dot keep one key from being part of another: a search for
      // "Row001." cannot match "Row010.", while "Row1" would match "Row10".
      std::snprintf(key, sizeof key, "Row%03d.", i);
      rows[key] = "value " + std::to_string(i) + std::string(60, char('a' + i % 26));
      PlayerPrefs::SetString(key, rows[key]);
    }
    PlayerPrefs::SetInt("UnlockedLevels", 7);
    PlayerPrefs::SetInt("Currency", 1234);
    PlayerPrefs::SetFloat("MusicVolume", -10.f);
  }
  PlayerPrefs::Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  // Rewrites the database without free pages or remains of old rows, so a text search in the raw
  // bytes finds the live row.
  sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  const size_t root = size_t(sqlite3_column_int(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::string pristine;
  {
    std::ifstream in(file_, std::ios::binary);
    pristine.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t page = 4096, pages = pristine.size() / page;
  ASSERT_GE(pages, 4u);
  // Finds the page that holds a key's text, counted from 1: byte offset 9000 gives 9000 / 4096 + 1
  // = 3.
  auto pageOf = [&](const std::string& text) { return pristine.find(text) / page + 1; };
  // These three are not strings. The empty value tells the loop below to skip GetString, and each
  // is checked afterwards with the getter of its type.
  for (const char* k : {"UnlockedLevels", "Currency", "MusicVolume"}) rows[k] = "";

  struct Case {
    const char* name;
    size_t offset;
  } cases[] = {
      {"512 bytes mid-file", pristine.size() / 2 - 256},
      {"the table's root page", (root - 1) * page},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::Close();
    for (auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    std::string damaged = pristine;
    // A fixed seed gives the same damage on every run.
    std::mt19937 rng(16);
    for (size_t i = 0; i < 512; ++i) damaged[c.offset + i] = char(rng());
    std::ofstream(file_, std::ios::binary) << damaged;
    std::set<size_t> hit = {c.offset / page + 1, (c.offset + 511) / page + 1};
    eng::Log::ClearCapture();

    PlayerPrefs::Open(file_);
    EXPECT_TRUE(eng::Log::Contains("values recovered"));
    size_t kept = 0, outside = 0;
    for (auto& [key, value] : rows) {
      bool found = PlayerPrefs::HasKey(key);
      kept += found;
      // A row on a damaged page may survive or not, so it counts towards kept but is not required.
      // Every other row must be found.
      if (hit.count(pageOf(key))) continue;
      ++outside;
      EXPECT_TRUE(found) << key;
      if (!value.empty()) {
        EXPECT_EQ(PlayerPrefs::GetString(key), value) << key;
      }
    }
    if (!hit.count(pageOf("UnlockedLevels"))) {
      EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevels"), 7);
    }
    if (!hit.count(pageOf("Currency"))) {
      EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 1234);
    }
    if (!hit.count(pageOf("MusicVolume"))) {
      EXPECT_EQ(PlayerPrefs::GetFloat("MusicVolume"), -10.f);
    }
    std::cout << "[ NOTE     ] " << c.name << ": " << kept << " of " << rows.size() << " rows kept, " << outside
              << " were outside the damaged page\n";
  }
}

// A VFS in front of the default one that counts syncs, split by whether the
// thread that set values made them.
namespace syncs {
// The shim replaces the default VFS and forwards each file call to it. One method table serves all
// the files opened through the shim, and only its xSync does more than forward. The counters are
// atomic because syncs arrive from more than one thread.
sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;
sqlite3_io_methods methods;
std::thread::id caller;
std::atomic<int> onCaller{0}, elsewhere{0};

// SQLite passes back the sqlite3_file pointer it was given, so base has to stay the first member
// for the cast in Real to work.
struct File {
  sqlite3_file base;
  sqlite3_file* real;
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
  File* s = reinterpret_cast<File*>(f);
  // The underlying file object sits directly behind this struct, in the same block that SQLite
  // allocates. Install enlarges szOsFile to make room for it.
  s->real = reinterpret_cast<sqlite3_file*>(s + 1);
  int rc = real->xOpen(real, name, s->real, flags, out);
  // SQLite calls xClose on a file whose pMethods is set, even after a failed open. Passing a null
  // on keeps it from closing a file that the real VFS never set up.
  s->base.pMethods = s->real->pMethods ? &methods : nullptr;
  if (s->real->pMethods) {
    const sqlite3_io_methods* m = s->real->pMethods;
    // The version tells SQLite which of the later entries exist, such as the shared-memory and
    // fetch calls, so it must not claim more than the real file offers.
    methods.iVersion = m->iVersion;
    methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); };
    methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      return Real(f)->pMethods->xWrite(Real(f), b, n, o);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); };
    methods.xSync = [](sqlite3_file* f, int flags) {
      // The conditional picks which counter to increment; the sync itself is still carried out on
      // the real file.
      ++(std::this_thread::get_id() == caller ? onCaller : elsewhere);
      return Real(f)->pMethods->xSync(Real(f), flags);
    };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); };
    methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
    methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
    methods.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
      return Real(f)->pMethods->xShmMap(Real(f), pg, sz, ext, p);
    };
    methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); };
    methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
    methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); };
    methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); };
  }
  return rc;
}

// Must run on the thread that will make the sets, as it records that thread for the comparison in
// xSync, and before the store opens, since a connection takes its VFS when it is opened. Copying
// the default VFS leaves all its other functions in use.
void Install() {
  real = sqlite3_vfs_find(nullptr);
  shim = *real;
  shim.zName = "sync-counter";
  shim.szOsFile = int(sizeof(File)) + real->szOsFile;
  shim.xOpen = Open;
  caller = std::this_thread::get_id();
  sqlite3_vfs_register(&shim, 1);
}
// Makes the real VFS the default again before dropping the shim. The store must be closed by then,
// as its open files still use the shim's methods.
void Uninstall() {
  sqlite3_vfs_register(real, 1);
  sqlite3_vfs_unregister(&shim);
}
}  // namespace syncs

// Sets one at a time with pauses, as the game makes them, and bursts long
// enough for the store's thread to start a fresh log: the syncs all happen on
// the store's own thread.
TEST_F(PrefsTest, SetsNeverSyncOnTheThreadThatMakesThem) {
  syncs::Install();
  // Waits until the store's thread has synced `more` times since `from`.
  auto settle = [](int from, int more) {
    // Waits at most 1000 * 5 ms = 5 s. The caller reads the counter before its sets, so syncs that
    // finish early still count.
    for (int i = 0; i < 1000 && syncs::elsewhere.load() < from + more; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return syncs::elsewhere.load() >= from + more;
  };
  PlayerPrefs::Open(file_);  // a fresh file: creating it syncs once here
  EXPECT_TRUE(settle(0, 1));
  // Creating the file may have synced on this thread; from here on the count must stay at 0.
  syncs::onCaller = 0;
  int coins = 0;
  // The bursts add up to 346 sets, and coins keeps the running total that the reopened store must
  // return at the end.
  for (int burst : {1, 1, 1, 300, 1, 1, 40, 1}) {
    int before = syncs::elsewhere.load();
    for (int i = 0; i < burst; ++i) PlayerPrefs::SetInt("Currency", ++coins);
    // The log and then the file are synced after each burst.
    EXPECT_TRUE(settle(before, 2)) << "burst of " << burst;
  }
  int before = syncs::elsewhere.load();
  {
    PlayerPrefs::Batch b;
    for (int i = 0; i < 10; ++i) PlayerPrefs::SetInt("Vehicle" + std::to_string(i) + "Owned", 1);
  }
  PlayerPrefs::Save();
  EXPECT_TRUE(settle(before, 2));
  // Read before Close, so that nothing Close does on this thread is counted.
  EXPECT_EQ(syncs::onCaller.load(), 0);
  PlayerPrefs::Close();
  syncs::Uninstall();
  // Opened through the ordinary VFS again, which shows that the values written through the shim
  // are really in the file.
  PlayerPrefs::Open(file_);
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), coins);
  EXPECT_EQ(PlayerPrefs::GetInt("Vehicle9Owned"), 1);
}

}  // namespace
