// A small kit of low-poly shapes appended to meshes: bevelled boxes, lofted
// shells from cross-sections, solids of revolution, quads and triangles,
// each face flat-shaded and coloured through the vertex colours. The model
// generator builds every model from these, and the scene builders use them
// for shapes whose size only the level knows (walls, kerbs).
//
// Faces are oriented from a point known to be inside the shape, so a caller
// never has to get a winding right by hand.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/mesh.h"

namespace render::shapes {

using Rgba = std::array<uint8_t, 4>;

// 0xRRGGBB (sRGB) as a vertex colour.
constexpr Rgba Hex(uint32_t rgb, uint8_t alpha = 255) {
  return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha};
}
constexpr Rgba kWhite = Hex(0xFFFFFF);
Rgba Scale(Rgba c, float f);  // darker (< 1) or lighter (> 1), alpha kept
Rgba Mix(Rgba a, Rgba b, float t);

// A triangle facing away from `inside`.
void Tri(Mesh& m, eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, Rgba col, eng::Vec3 inside);
// A quad a-b-c-d (in order round its edge) facing away from `inside`.
void Quad(Mesh& m, eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, eng::Vec3 d, Rgba col, eng::Vec3 inside);
// A one-sided quad facing along `normal` (decals, signs, panels).
void Panel(Mesh& m, eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, eng::Vec3 d, Rgba col, eng::Vec3 normal);

// A box with its edges cut at 45 degrees (bevel 0 gives a plain box),
// centred on `center`, placed by `placement` afterwards.
void BevelBox(Mesh& m, eng::Vec3 center, eng::Vec3 size, float bevel, Rgba col, const eng::Mat4& placement = eng::Mat4(1));

// One cross-section of a lofted shell: at `z`, from `y0` to `y1`, half
// width `halfBottom` at the bottom and `halfTop` at the top, the four
// corners cut by `bevel`.
struct Section {
  float z = 0;
  float y0 = 0, y1 = 1;
  float halfBottom = 1, halfTop = 1;
  float bevel = 0.05f;
};
// The faces of a section's outline, in order round it.
enum class LoftFace { TopRight, Right, BottomRight, Bottom, BottomLeft, Left, TopLeft, Top };
// Colour of the face between sections s and s + 1; caps ask with segment -1
// (the first section) and segment n - 1 (the last). A colour with alpha 0
// leaves the face out (one shell split over two meshes).
using LoftColour = std::function<Rgba(int segment, LoftFace face)>;
void Loft(Mesh& m, const std::vector<Section>& sections, const LoftColour& colour, bool capFirst = true,
          bool capLast = true, const eng::Mat4& placement = eng::Mat4(1));
void Loft(Mesh& m, const std::vector<Section>& sections, Rgba col, const eng::Mat4& placement = eng::Mat4(1));
// The four corners of one face of a loft between sections s and s + 1, in
// order (s outer, s inner, s+1 inner, s+1 outer); windows are cut from these.
std::array<eng::Vec3, 4> LoftQuad(const std::vector<Section>& sections, int segment, LoftFace face);

// A point of a quad's surface from its corners q[0..3], u from q[0] to q[1]
// and v from q[0] to q[3] (bilinear).
eng::Vec3 OnQuad(const std::array<eng::Vec3, 4>& q, float u, float v);

// Revolves a profile of (radius, height) points about the Y axis,
// `segments` around; faces look away from `inside`, a point of the profile
// plane within the solid. Smooth shading round the axis when `smooth`.
void Lathe(Mesh& m, const std::vector<eng::Vec2>& profile, eng::Vec2 inside, int segments, Rgba col, bool smooth,
           const eng::Mat4& placement = eng::Mat4(1));
// Upright cylinder standing on `base`, and a cone.
void Cylinder(Mesh& m, eng::Vec3 base, float radius, float height, int segments, Rgba col, bool smooth = true);
void Cone(Mesh& m, eng::Vec3 base, float radius, float height, int segments, Rgba col);
// A low-poly ball (flat faces), squashed by `scale`.
void Ball(Mesh& m, eng::Vec3 center, eng::Vec3 radii, int rings, int segments, Rgba col);

// Appends `src` placed by a matrix, multiplying its vertex colours by `tint`.
void AppendTinted(Mesh& dst, const Mesh& src, const eng::Mat4& placement, Rgba tint);

}  // namespace render::shapes
