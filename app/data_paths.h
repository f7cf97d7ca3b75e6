// Where the run finds its data files. An installed game keeps them under
// <prefix>/share/parkade (assets/, streaming/, server/), found from the
// executable's own place (<prefix>/bin/parkade); a game run from its build
// tree uses the repository's assets/ and the build's streaming/ and server/
// folders. --assets overrides the assets folder either way.
#pragma once
#include <string>

namespace app {

// The installed data folder that belongs to the executable at `exePath`
// ("<prefix>/share/parkade"), or "" when there is none.
std::string InstalledDataDir(const std::string& exePath);

// Points the application's assets and streaming-assets folders at the
// installed data when there is some; logs where the data comes from.
void UseInstalledDataIfAny();

}  // namespace app
