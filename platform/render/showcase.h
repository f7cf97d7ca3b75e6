// The "Showcase" scene: every UI widget and the 3-D primitives, lights,
// shadows and a camera drawing into a texture, for people and window tests.
#pragma once

namespace render {

// Registers "Showcase" with eng::SceneManager at the given build index.
void RegisterShowcaseScene(int buildIndex = 90);

}  // namespace render
