// Network reachability as the platform reports it, and the names the command
// line and settings use for it ("wifi", "carrier", "none").
#pragma once
#include <optional>
#include <string_view>

#include "platform/engine/application.h"

namespace eng {

// True when the platform reports the network reachable through the carrier's
// data network or a local-area network.
bool IsInternetReachable();

// "wifi" (also "lan"), "carrier", "none"; nullopt for anything else.
std::optional<NetworkReachability> ParseNetworkReachability(std::string_view name);
const char* NetworkReachabilityName(NetworkReachability r);

}  // namespace eng
