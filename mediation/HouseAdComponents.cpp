// The installed house-ad components.
#include "mediation/HouseAdComponents.h"

namespace mediation {

namespace {
NullHouseAdComponents& Null() {
  static NullHouseAdComponents n;
  return n;
}
HouseAdComponents* g_installed = nullptr;
}  // namespace

HouseAdComponents& HouseAds() { return g_installed ? *g_installed : Null(); }

void InstallHouseAds(HouseAdComponents* c) {
  g_installed = c;
  if (!c) Null() = NullHouseAdComponents();
}

}  // namespace mediation
