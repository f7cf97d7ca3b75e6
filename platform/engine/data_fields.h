// Fields of our own JSON data files (levels, the vehicle catalogue, the fill
// policy), read with their type and range checked before any conversion. A
// wrong field is reported in one warning naming the file, the field and the
// value, and its default is used, so no data file can stop the game or make
// it misbehave (a price of 1e12, a time of -5, true where a name belongs).
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/math.h"

namespace eng {

class DataFields {
 public:
  // source names the file in warnings ("Levels: assets/levels/level03.json");
  // path is the object's place in it ("objectives[2]"), "" at the top.
  DataFields(const nlohmann::json& object, std::string source, std::string path = "");

  // The reader of a member object; one that is not an object reads as empty.
  DataFields Object(const std::string& key) const;
  // The reader of another object of the same file, by its full name
  // ("objectives[2]"), e.g. an element of a list.
  DataFields Member(const nlohmann::json& object, const std::string& path) const;

  bool Has(const char* key) const;
  const nlohmann::json& json() const { return *j_; }
  const std::string& path() const { return path_; }
  // The field's full name in warnings ("objectives[2].speed").
  std::string Name(const std::string& key) const;

  // A number in [lo, hi] (finite); anything else gives def.
  double Number(const char* key, double def, double lo, double hi) const;
  float Float(const char* key, float def, float lo, float hi) const { return float(Number(key, def, lo, hi)); }
  // A whole number in [lo, hi].
  int Int(const char* key, int def, int lo, int hi) const;
  bool Flag(const char* key, bool def) const;
  std::string Text(const char* key, const std::string& def) const;

  // The warning for a wrong field: "<source>: <field> is <value> (<expected>); using <fallback>".
  void Warn(const std::string& key, const nlohmann::json& value, const std::string& expected,
            const std::string& fallback) const;

 private:
  const nlohmann::json* j_;
  std::string source_, path_;
};

// "#RRGGBB" with six hex digits exactly (no sign, no space, nothing after).
bool ParseHexColor(const std::string& text, Color* out);

// A value as shown in a warning: its JSON text, cut short, escaped.
std::string DataValueText(const nlohmann::json& v);
// A number as shown in a warning: "90", "0.5".
std::string DataNumberText(double v);

}  // namespace eng
