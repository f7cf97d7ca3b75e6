// Registers every scene builder and template of the game.
#pragma once

namespace app {
void RegisterScenes();
}
