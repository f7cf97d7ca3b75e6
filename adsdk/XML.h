// Kinds of configuration document: the one shipped with the app, the global
// one and the account one (both fetched).
#pragma once

enum class XML { Local = 0, Global = 1, AGlobal = 2 };

inline const char* XMLName(XML k) {
  switch (k) {
    case XML::Local: return "Local";
    case XML::Global: return "Global";
    case XML::AGlobal: return "AGlobal";
  }
  return "?";
}
