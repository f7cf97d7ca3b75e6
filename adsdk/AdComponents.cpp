// The installed ad components.
#include "adsdk/AdComponents.h"

namespace adsdk {

namespace {
NullAdComponents& Null() {
  static NullAdComponents n;
  return n;
}
AdComponents* g_installed = nullptr;
}  // namespace

AdComponents& AdComponents::Current() { return g_installed ? *g_installed : Null(); }

void AdComponents::Install(AdComponents* c) {
  g_installed = c;
  // Assigning in place resets both kept flags, and references that Current() handed out to the
  // null components stay valid.
  if (!c) Null() = NullAdComponents();
}

}  // namespace adsdk
