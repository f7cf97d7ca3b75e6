/*
 * Applies the stored control scheme, then starts sound if a manager exists.
 */
#include "menu/MenuStart.h"

#include "controls/Controls.h"
#include "controls/SoundsManager.h"

void MenuStart::Start() {
  Controls::ApplyStoredScheme();
  if (SoundsManager* sm = SoundsManager::Instance()) sm->Init();
}
