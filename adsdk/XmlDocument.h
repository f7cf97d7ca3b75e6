// The configuration documents' XML reader: a strict XML 1.0 parse (expat)
// into a pugixml tree of the elements and their attributes, which is what
// the parser and the lint tool read. Text that is not well formed (an
// undefined entity, "<" in an attribute value, a control character, a
// second root, a repeated attribute, bytes that are not UTF-8 ...) is
// refused with the parser's reason and where it stopped.
#pragma once
#include <memory>
#include <string>

#include <pugixml.hpp>

namespace adsdk {

// The document's elements and attributes (text content is not kept).
// Throws AdConfigError("Configuration document is not well-formed XML: " +
// reason + " at line L, column C") for text that is not well formed.
std::shared_ptr<pugi::xml_document> ReadXmlDocument(const std::string& text);

}  // namespace adsdk
