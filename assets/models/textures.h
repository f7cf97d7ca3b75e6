// Generated textures.
#pragma once
#include <cstdint>
#include <vector>

namespace modelgen {

// Asphalt: dark grey (#3A3D42) with two octaves of low-contrast noise and
// fine grit, tiling without seams. RGBA rows from the top.
std::vector<uint8_t> AsphaltPixels(int size);
// The same as PNG bytes.
std::vector<uint8_t> AsphaltPng(int size);

}  // namespace modelgen
