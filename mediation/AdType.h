// Placement kinds of the interstitial ads and the banner positions a scene sets.
#pragma once

enum class AdType { SELECTION = 0, GP = 1, EXIT = 2 };

inline const char* AdTypeName(AdType t) {
  switch (t) {
    case AdType::SELECTION: return "SELECTION";
    case AdType::GP: return "GP";
    case AdType::EXIT: return "EXIT";
  }
  return "SELECTION";
}

enum class BannerPosition { BOTTOM = 0, TOP = 1 };
enum class BIGBannerPosition { LEFT = 0, RIGHT = 1 };
