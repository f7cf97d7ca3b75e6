// Strict XML reading: expat checks well-formedness and hands over elements
// and attributes, which are copied into a pugixml tree.
#include "adsdk/XmlDocument.h"

#include <expat.h>

#include <vector>

#include "adsdk/QuorvaneAds.h"

namespace adsdk {

namespace {

struct Builder {
  XML_Parser parser = nullptr;
  std::shared_ptr<pugi::xml_document> doc = std::make_shared<pugi::xml_document>();
  std::vector<pugi::xml_node> open;
  std::string refused;  // a reason of our own to stop for

  static void Start(void* user, const XML_Char* name, const XML_Char** attrs) {
    auto* b = static_cast<Builder*>(user);
    pugi::xml_node parent = b->open.empty() ? pugi::xml_node(*b->doc) : b->open.back();
    pugi::xml_node n = parent.append_child(name);
    for (const XML_Char** a = attrs; a[0]; a += 2) n.append_attribute(a[0]).set_value(a[1]);
    b->open.push_back(n);
  }
  static void End(void* user, const XML_Char*) { static_cast<Builder*>(user)->open.pop_back(); }
  // Without a document type that defines it, an entity is undefined; with
  // an external one (never read here) expat would skip it silently.
  static void Skipped(void* user, const XML_Char* name, int parameter) {
    auto* b = static_cast<Builder*>(user);
    if (b->refused.empty())
      b->refused = std::string("undefined entity \"") + (parameter ? "%" : "&") + name + ";\"";
    XML_StopParser(b->parser, XML_FALSE);
  }
};

}  // namespace

std::shared_ptr<pugi::xml_document> ReadXmlDocument(const std::string& text) {
  Builder b;
  b.parser = XML_ParserCreate(nullptr);
  if (!b.parser) throw AdConfigError("Configuration document: out of memory for the XML parser");
  XML_SetUserData(b.parser, &b);
  XML_SetElementHandler(b.parser, &Builder::Start, &Builder::End);
  XML_SetSkippedEntityHandler(b.parser, &Builder::Skipped);
  // One call with the whole text, marked final so a truncated document fails.
  const bool ok = XML_Parse(b.parser, text.data(), int(text.size()), XML_TRUE) == XML_STATUS_OK;
  std::string reason;
  if (!ok) {
    reason = !b.refused.empty() ? b.refused : std::string(XML_ErrorString(XML_GetErrorCode(b.parser)));
    reason += " at line " + std::to_string(XML_GetCurrentLineNumber(b.parser)) + ", column " +
              std::to_string(XML_GetCurrentColumnNumber(b.parser) + 1);
  }
  XML_ParserFree(b.parser);
  if (!ok) throw AdConfigError("Configuration document is not well-formed XML: " + reason);
  return b.doc;
}

}  // namespace adsdk
