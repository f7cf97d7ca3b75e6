// The parser's record of this run's documents and attribute reads.
#include "adsdk/ConfigRecord.h"

#include <exception>

#include "adsdk/AGameUtils.h"
#include "adsdk/StringCipher.h"
#include "platform/engine/time.h"

namespace adsdk {

namespace {

struct RecordState {
  std::vector<DocumentRead> documents;
  std::map<std::string, AttributeRead> attributes;
  // Kept as an index, since a pointer into documents would dangle once push_back reallocates; -1
  // means no document is open.
  int open = -1;  // the document being parsed
  XML kind = XML::Local;
};

RecordState& S() {
  // Built on first use, so recording also works during another file's static initialisation.
  static RecordState s;
  return s;
}

DocumentRead Stamp(XML kind) {
  DocumentRead d;
  d.kind = kind;
  d.frame = eng::Time::frameCount();
  d.realTime = eng::Time::realtimeSinceStartup();
  return d;
}

}  // namespace

const char* ValueFromName(ValueFrom f) {
  switch (f) {
    case ValueFrom::Document: return "document";
    case ValueFrom::Absent: return "absent";
    case ValueFrom::Fallback: return "fallback";
  }
  return "";
}

const char* DocumentName(XML kind) {
  switch (kind) {
    case XML::Local: return "local";
    case XML::AGlobal: return "account";
    case XML::Global: return "global";
  }
  return "";
}

void ConfigRecord::BeginDocument(XML kind) {
  auto& s = S();
  s.documents.push_back(Stamp(kind));
  s.open = int(s.documents.size()) - 1;
  s.kind = kind;
}

void ConfigRecord::EndDocument(bool parsed, const std::string& error) {
  auto& s = S();
  // An end without a matching begin is ignored.
  if (s.open < 0) return;
  DocumentRead& d = s.documents[size_t(s.open)];
  d.parsed = parsed;
  if (!parsed) {
    d.stage = "parse";
    d.error = error;
  }
  s.open = -1;
}

void ConfigRecord::BeginRecord(XML kind) {
  auto& s = S();
  // Later attribute reads take this kind, while the document keeps the one it was opened with, so
  // the two can differ if the kind changes while parsing.
  s.kind = kind;
  if (s.open >= 0) ++s.documents[size_t(s.open)].records;
}

void ConfigRecord::Read(const char* attribute, ValueFrom from, const std::string& value, const char* base) {
  auto& s = S();
  // Creates the entry or reuses the earlier one; every member is then overwritten, so nothing of a
  // previous read survives.
  AttributeRead& a = s.attributes[attribute];
  a.attribute = attribute;
  a.kind = s.kind;
  a.from = from;
  a.value = value;
  a.base = base ? base : "";
  a.document = s.open;
}

// Adds a finished entry and leaves the open index alone, so a document still being parsed goes on
// collecting its own records.
void ConfigRecord::DecryptFailed(XML kind, const std::string& error) {
  DocumentRead d = Stamp(kind);
  d.stage = "decrypt";
  d.error = error;
  S().documents.push_back(std::move(d));
}

const std::vector<DocumentRead>& ConfigRecord::Documents() { return S().documents; }
const std::map<std::string, AttributeRead>& ConfigRecord::Attributes() { return S().attributes; }

std::vector<std::string> ConfigRecord::Errors() {
  std::vector<std::string> out;
  // Only a failure sets the stage, so it selects the entries to list, in the order they were
  // added.
  for (const DocumentRead& d : S().documents)
    if (!d.stage.empty()) out.push_back(std::string(DocumentName(d.kind)) + " document, " + d.stage + ": " + d.error);
  return out;
}

// Assigns into the same object: references from Documents() and Attributes() remain usable but now
// see empty containers.
void ConfigRecord::ResetState() { S() = RecordState{}; }

std::string DecryptDocument(const std::string& cipherText, XML kind) {
  try {
    // The pass phrase is read at each call, so a changed Cipher_Passwords applies from the next
    // document on.
    return StringCipher::Decrypt(cipherText, AGameUtils::Cipher_Passwords);
  } catch (const std::exception& e) {
    ConfigRecord::DecryptFailed(kind, e.what());
    // Rethrows the original exception with its type intact, so the caller still has to handle it.
    throw;
  }
}

}  // namespace adsdk
