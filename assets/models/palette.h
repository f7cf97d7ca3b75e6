// Colours and materials the generated models share.
#pragma once
#include "platform/render/shapes.h"
#include "assets/models/model_doc.h"

namespace modelgen {

using render::shapes::Hex;
using render::shapes::Rgba;

// Vertex colours (sRGB). No surface is pure black: the darkest still shades.
inline constexpr Rgba kPaintWhite = Hex(0xFFFFFF);  // paint: tinted by the material
inline constexpr Rgba kTrimDark = Hex(0x3A3D42);     // bumpers, arches
inline constexpr Rgba kTrimBlack = Hex(0x25272B);    // grille, window surrounds
inline constexpr Rgba kUnderside = Hex(0x2E3035);
inline constexpr Rgba kPlate = Hex(0xF2F2EA);
inline constexpr Rgba kPlateText = Hex(0x30343A);
inline constexpr Rgba kTyre = Hex(0x2A2C30);
inline constexpr Rgba kRim = Hex(0xB9BFC7);
inline constexpr Rgba kRimDark = Hex(0x50555C);
inline constexpr Rgba kChrome = Hex(0xC8CDD3);

// The materials every vehicle has, by name; the game finds them by these names.
inline constexpr const char* kPaint = "Paint";
inline constexpr const char* kTrim = "Trim";
inline constexpr const char* kGlass = "Glass";
inline constexpr const char* kWheel = "Wheel";
inline constexpr const char* kHeadLight = "HeadLight";
inline constexpr const char* kTailLight = "TailLight";
inline constexpr const char* kReverseLight = "ReverseLight";
inline constexpr const char* kCargo = "Cargo";  // a truck's container, tinted by the accent colour
// Props: vertex-coloured surfaces, window glass, lamp light.
inline constexpr const char* kProp = "Prop";
inline constexpr const char* kPropGlass = "PropGlass";
inline constexpr const char* kLamp = "Lamp";

void AddVehicleMaterials(ModelDoc& doc);

}  // namespace modelgen
