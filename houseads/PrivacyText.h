// Reading the privacy text that ships in the streaming-assets folder
// ("UserContent.txt" behind the game id prefix, encrypted with the app's
// cipher pass phrase): fetched on the phone, read directly elsewhere.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/routine.h"

namespace houseads {

// The address of "UserContent.txt" as the privacy components keep it.
std::string PrivacyTextPath();

// Reads and decrypts the text at `path`; `done` gets the plain text. A missing
// file logs "filenotfound"; text that does not decrypt is an ad-layer error.
// Neither calls `done`.
eng::Routine ReadPrivacyText(std::string path, std::function<void(const std::string&)> done);

}  // namespace houseads
