// Stored settings: typed key-value store of 32-bit ints, floats and strings,
// kept in SQLite (WAL) in the persistent data folder with an in-memory cache.
// A set is durable when it returns.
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
  static void Save();

  // Opens the store file (default: prefs.sqlite3 in the data folder, opened on
  // first use). A corrupt file is logged, moved aside and replaced.
  static void Open(const std::string& path);
  static void Close();
  static std::string path();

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
