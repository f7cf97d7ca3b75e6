// GLSL sources of the 3-D passes, written to the subset OpenGL ES 3.0
// accepts; only the #version line differs (ShaderHeader in gl_renderer.h).
//
// Lighting is done in linear colour: material, vertex and texture colours
// (all sRGB) are decoded, lit by a warm sun with shadows and a sky/ground
// hemisphere, given a highlight from their roughness, fogged towards the
// horizon, and encoded back to sRGB for the screen.
#pragma once

namespace render::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace render::shaders
