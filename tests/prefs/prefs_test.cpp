// Stored settings: typed values and defaults, durability when the process is
// killed right after a set, and recovery from unusable store files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"
#include "tests/support/process_state.h"

namespace fs = std::filesystem;
using eng::PlayerPrefs;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    std::string tmpl = (fs::temp_directory_path() / "parkade-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = dir_ + "/prefs.sqlite3";
  }
  void TearDown() override {
    PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Reopen() {
    PlayerPrefs::Close();
    PlayerPrefs::Open(file_);
  }
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_)) {
      std::string n = e.path().filename().string();
      if (n.rfind("prefs.sqlite3.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos) out.push_back(n);
    }
    return out;
  }
  std::string dir_, file_;
};

TEST_F(PrefsTest, TypedValuesDefaultsAndMismatchesSurviveReopen) {
  PlayerPrefs::Open(file_);
  const float inf = std::numeric_limits<float>::infinity();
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
  PlayerPrefs::SetInt("Retyped", 3);
  PlayerPrefs::SetString("Retyped", "now a string");
  PlayerPrefs::SetInt("Gone", 1);
  PlayerPrefs::DeleteKey("Gone");

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "cached" : "after reopen");
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevels"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Huge"), -3.4e38f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Inf"), inf);
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("NaN", 1.f)));
    EXPECT_EQ(PlayerPrefs::GetString("GameId"), "com.example.game");
    EXPECT_EQ(PlayerPrefs::GetString("Raw"), withNul);
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    EXPECT_EQ(PlayerPrefs::GetString("Retyped"), "now a string");

    // Missing keys and keys of another type give the caller's default.
    EXPECT_EQ(PlayerPrefs::GetInt("Missing", 42), 42);
    EXPECT_EQ(PlayerPrefs::GetString("Missing", "dflt"), "dflt");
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
  PlayerPrefs::Close();
  eng::Application::setPersistentDataPath(dir_ + "/data");
  PlayerPrefs::SetInt("TotalEarning", 5);
  EXPECT_EQ(PlayerPrefs::path(), dir_ + "/data/prefs.sqlite3");
  PlayerPrefs::Close();
  EXPECT_TRUE(fs::exists(dir_ + "/data/prefs.sqlite3"));
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 5);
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
      if (PlayerPrefs::GetInt("parent") != 1) _exit(3);
      if (batched) {
        PlayerPrefs::Batch b;
        for (int i = 0; i < 20; ++i) PlayerPrefs::SetInt("b" + std::to_string(i), i * 10);
      } else {
        PlayerPrefs::SetInt("coins", 1234);
        PlayerPrefs::SetFloat("Volume", 0.75f);
        PlayerPrefs::SetString("GameId", "kill-test");
      }
      char c = 'x';
      if (write(fds[1], &c, 1) != 1) _exit(2);
      for (;;) pause();
    }
    close(fds[1]);
    char c = 0;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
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
  fs::resize_file(f, fs::file_size(f) / 2);
}

void ForeignDatabase(const std::string& f) {
  sqlite3* db = nullptr;
  sqlite3_open(f.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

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
    for (auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    d.make(file_);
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
    std::fstream f(file_, std::ios::binary | std::ios::in | std::ios::out);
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

}  // namespace
