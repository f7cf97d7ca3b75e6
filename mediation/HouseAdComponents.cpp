// The installed house-ad components.
#include "mediation/HouseAdComponents.h"

namespace mediation {

namespace {
// Hands out the installed components, or one static null object while none are installed, so
// Current has a valid reference to return.
NullHouseAdComponents& Null() {
  static NullHouseAdComponents n;
  return n;
}
HouseAdComponents* g_installed = nullptr;
}  // namespace

HouseAdComponents& HouseAdComponents::Current() { return g_installed ? *g_installed : Null(); }

void HouseAdComponents::Install(HouseAdComponents* c) {
  g_installed = c;
  // Assigning a fresh object clears flags kept from earlier use.
  if (!c) Null() = NullHouseAdComponents();
}

}  // namespace mediation
