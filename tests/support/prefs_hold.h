// Holds the stored-settings file's write lock from another connection, as
// another process or a stalled disk would: sets made meanwhile wait, fail
// and stay in memory (PlayerPrefs::StorageState() is kPending) until a save
// or the store's own retry writes them.
#pragma once
#include <sqlite3.h>

#include <string>

#include "platform/prefs/prefs.h"

namespace testsupport {

class PrefsWriteHold {
 public:
  PrefsWriteHold() {
    if (sqlite3_open(eng::PlayerPrefs::path().c_str(), &db_) == SQLITE_OK)
      held_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~PrefsWriteHold() { Release(); }
  PrefsWriteHold(const PrefsWriteHold&) = delete;
  PrefsWriteHold& operator=(const PrefsWriteHold&) = delete;

  bool held() const { return held_; }
  void Release() {
    if (db_) sqlite3_close_v2(db_);  // rolls the open transaction back
    db_ = nullptr;
    held_ = false;
  }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

}  // namespace testsupport
