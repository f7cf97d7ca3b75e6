// Reachability names as the command line gives them, and the connected test.
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/net/reachability.h"

namespace {

using eng::NetworkReachability;

TEST(Reachability, NamesAndConnectedTest) {
  struct Case {
    const char* name;
    NetworkReachability r;
    bool connected;
  } cases[] = {
      {"wifi", NetworkReachability::ReachableViaLocalAreaNetwork, true},
      {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork, true},
      {"none", NetworkReachability::NotReachable, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The parser returns an optional, and an empty one equals no enum value, so an unrecognised
    // name fails here too.
    ASSERT_EQ(eng::ParseNetworkReachability(c.name), c.r);
    EXPECT_STREQ(eng::NetworkReachabilityName(c.r), c.name);
    // IsInternetReachable takes no argument and reads shared state, so each case must set it
    // first.
    eng::Application::setInternetReachability(c.r);
    EXPECT_EQ(eng::IsInternetReachable(), c.connected);
  }
  // Matching is case-sensitive, and an empty name gives no value rather than NotReachable.
  EXPECT_FALSE(eng::ParseNetworkReachability("WiFi").has_value());
  EXPECT_FALSE(eng::ParseNetworkReachability("").has_value());
  // The last case left the shared state at NotReachable.
  eng::Application::ResetState();
}

}  // namespace
