// Reachability names and the connected test.
#include "platform/net/reachability.h"

namespace eng {

bool IsInternetReachable() {
  NetworkReachability r = Application::internetReachability();
  return r == NetworkReachability::ReachableViaCarrierDataNetwork ||
         r == NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::optional<NetworkReachability> ParseNetworkReachability(std::string_view name) {
  if (name == "wifi" || name == "lan") return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (name == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  if (name == "none") return NetworkReachability::NotReachable;
  return std::nullopt;
}

const char* NetworkReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "wifi";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "carrier";
    case NetworkReachability::NotReachable: return "none";
  }
  return "none";
}

}  // namespace eng
