// What the configuration parser read in this run, kept for the ad inspector
// and the tools: every document handed to the parser (its kind, how many
// records, whether it parsed and the error it raised, or the cipher error
// that kept it from the parser), and for every attribute the parser looked
// up the document kind that last set it, or that its absent value was taken.
// The parser only reports here; what it does is unchanged.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "adsdk/XML.h"

namespace adsdk {

// How a value came into the model.
enum class ValueFrom {
  Document,  // the attribute's own value
  Absent,    // the attribute was missing; its absent value was stored
  Fallback,  // the attribute was missing; its base attribute's value was stored
};
const char* ValueFromName(ValueFrom f);  // "document", "absent", "fallback"

struct AttributeRead {
  std::string attribute;
  XML kind = XML::Local;  // the kind of the record that read it
  ValueFrom from = ValueFrom::Document;
  std::string value;      // what was stored (the absent value, the base attribute's value)
  std::string base;       // the base attribute of a fallback
  int document = -1;      // index into Documents(), -1 when read outside a document
};

struct DocumentRead {
  XML kind = XML::Local;  // the kind when the document reached the parser
  bool parsed = false;
  std::string stage;      // where it stopped: "decrypt" or "parse"; empty when parsed
  std::string error;      // the error text as raised
  int records = 0;        // "IDs" records read (also partly)
  uint64_t frame = 0;
  double realTime = 0;
};

class ConfigRecord {
 public:
  // --- Parser side ---
  static void BeginDocument(XML kind);
  static void EndDocument(bool parsed, const std::string& error = "");
  static void BeginRecord(XML kind);
  static void Read(const char* attribute, ValueFrom from, const std::string& value, const char* base = nullptr);
  // A document that did not decrypt (it never reached the parser).
  static void DecryptFailed(XML kind, const std::string& error);

  // --- Readers ---
  static const std::vector<DocumentRead>& Documents();
  // The last read of every attribute, by name.
  static const std::map<std::string, AttributeRead>& Attributes();
  // The errors of this run, in order ("account document, parse: ...").
  static std::vector<std::string> Errors();

  static void ResetState();
};

// The document kind as the studio names it: "local", "account", "global".
const char* DocumentName(XML kind);

// Decrypts a configuration document with the app's pass phrase; a failure is
// recorded for the kind and raised as StringCipher raises it.
std::string DecryptDocument(const std::string& cipherText, XML kind);

}  // namespace adsdk
