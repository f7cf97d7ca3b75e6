// Multicast handler list of the AdMob plugin's objects.
#pragma once
#include "platform/engine/multicast.h"

namespace ads {

template <class... Args>
using Signal = eng::Multicast<Args...>;

}  // namespace ads
