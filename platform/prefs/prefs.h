// Stored settings: typed key-value store of 32-bit ints, floats and strings,
// kept in SQLite (WAL) in the persistent data folder with an in-memory cache.
// A set is in the store's log when it returns; syncing to the disk happens on
// the store's own thread.
#pragma once
#include <string>

namespace eng {

class PlayerPrefs {
 public:
  // A get of a key stored under another type returns the default.
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0.f);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes whatever earlier writes could not (or has the store's thread try
  // again at once) and has the log synced to the disk soon. Never waits for
  // the disk.
  static void Save();

  // Opens the store file (default: prefs.sqlite3 in the data folder, opened on
  // first use). A corrupt file is logged, moved aside and replaced; a file that
  // cannot be written is read and played on.
  static void Open(const std::string& path);
  // Writes what is still unwritten, syncs and closes (at exit).
  static void Close();
  static std::string path();

  // Whether what was set has reached the file.
  enum class Storage {
    kSaved,     // every value set is in the file
    kPending,   // some values could not be written yet (full disk, busy file); retried
    kReadOnly,  // the file can be read but not written: values set last this session only
  };
  static Storage StorageState();

  // Groups several sets into one durable transaction.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
};

}  // namespace eng
