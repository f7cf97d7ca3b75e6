// Checked reads of data-file fields.
#include "platform/engine/data_fields.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/log.h"

namespace eng {
namespace {

// Reads typed fields out of a JSON object and falls back to a default, with one logged warning,
// when a present field has the wrong type or range. A missing field gives the default silently.
// DataFields holds a pointer to the caller's JSON, so that document must outlive the reader and
// those made from it by Object and Member. Anything that isn't an object is replaced by the shared
// empty one here, which keeps the pointer valid and makes each lookup miss.
const nlohmann::json& EmptyObject() {
  static const nlohmann::json empty = nlohmann::json::object();
  return empty;
}

}  // namespace

// Writes to out only once all six digits are valid. "#FF8000" gives 255, 128, 0: the pair "80"
// becomes 8 * 16 + 0.
bool ParseHexColor(const std::string& text, Color* out) {
  if (text.size() != 7 || text[0] != '#') return false;
  int c[3];
  for (int i = 0; i < 3; ++i) {
    int v = 0;
    for (int k = 1; k <= 2; ++k) {
      // The index comes to 2 * i + k, so the green pair (i = 1) reads positions 3 and 4.
      char h = text[size_t(1 + 2 * i + k - 1)];
      int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    c[i] = v;
  }
  *out = Color::Rgb8(c[0], c[1], c[2]);
  return true;
}

std::string DataValueText(const nlohmann::json& v) {
  // The replace handler substitutes invalid UTF-8; the default one would throw while a warning is
  // being written.
  std::string text = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // 57 bytes plus the three dots make exactly 60.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return Log::Printable(text);
}

std::string DataNumberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

DataFields::DataFields(const nlohmann::json& object, std::string source, std::string path)
    : j_(object.is_object() ? &object : &EmptyObject()), source_(std::move(source)), path_(std::move(path)) {}

DataFields DataFields::Object(const std::string& key) const {
  // Both branches are references to stored values, so the pointer kept by the new reader doesn't
  // refer to a temporary.
  const nlohmann::json& v = Has(key.c_str()) ? j_->at(key) : EmptyObject();
  return DataFields(v, source_, Name(key));
}

DataFields DataFields::Member(const nlohmann::json& object, const std::string& path) const {
  return DataFields(object, source_, path);
}

// A field set to null counts as present, so the typed readers warn about it.
bool DataFields::Has(const char* key) const { return j_->contains(key); }

std::string DataFields::Name(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

void DataFields::Warn(const std::string& key, const nlohmann::json& value, const std::string& expected,
                      const std::string& fallback) const {
  Log::Warning(source_ + ": " + Name(key) + " is " + DataValueText(value) + " (" + expected + "); using " + fallback);
}

double DataFields::Number(const char* key, double def, double lo, double hi) const {
  if (!Has(key)) return def;
  const nlohmann::json& v = j_->at(key);
  // get<double> is exact for every JSON number kind; the range is checked on
  // the double before the caller narrows it.
  double d = v.is_number() ? v.get<double>() : NAN;
  // The NAN given to a non-number fails isfinite, so both kinds of error share the warning below.
  // Both bounds are inclusive; def itself isn't checked against them.
  if (std::isfinite(d) && d >= lo && d <= hi) return d;
  Warn(key, v, v.is_number() ? "must be " + DataNumberText(lo) + " to " + DataNumberText(hi) : "not a number",
       DataNumberText(def));
  return def;
}

int DataFields::Int(const char* key, int def, int lo, int hi) const {
  if (!Has(key)) return def;
  const nlohmann::json& v = j_->at(key);
  double d = v.is_number() ? v.get<double>() : NAN;
  // 3.0 passes as 3 and 2.5 is refused. The range test comes before the cast, so the value is
  // known to fit an int.
  if (std::isfinite(d) && d == std::floor(d) && d >= lo && d <= hi) return int(d);
  Warn(key, v,
       v.is_number() ? "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)
                     : "not a number",
       std::to_string(def));
  return def;
}

bool DataFields::Flag(const char* key, bool def) const {
  if (!Has(key)) return def;
  const nlohmann::json& v = j_->at(key);
  // Numbers aren't converted: 0 and 1 give the warning and the default.
  if (v.is_boolean()) return v.get<bool>();
  Warn(key, v, "not true or false", def ? "true" : "false");
  return def;
}

std::string DataFields::Text(const char* key, const std::string& def) const {
  if (!Has(key)) return def;
  const nlohmann::json& v = j_->at(key);
  if (v.is_string()) return v.get<std::string>();
  Warn(key, v, "not a text", DataValueText(nlohmann::json(def)));
  return def;
}

}  // namespace eng
