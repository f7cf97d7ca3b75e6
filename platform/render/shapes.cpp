// The low-poly shape kit.
#include "platform/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace render::shapes {
namespace {

constexpr float kTau = 6.28318530718f;

// Front faces wind counter-clockwise seen from outside in the engine's
// left-handed space, which makes (c - a) x (b - a) the outward normal.
eng::Vec3 FaceNormal(eng::Vec3 a, eng::Vec3 b, eng::Vec3 c) { return glm::cross(c - a, b - a); }

void Push(Mesh& m, eng::Vec3 p, eng::Vec3 n, eng::Vec2 uv, Rgba col) {
  Vertex v;
  v.position = p;
  v.normal = n;
  v.uv = uv;
  v.color = col;
  m.vertices.push_back(v);
}

}  // namespace

// The clamp keeps a brightened channel from wrapping round: 200 at factor 2 stops at 255.
// Fractions are cut off, so 101 at 0.5 gives 50.
Rgba Scale(Rgba c, float f) {
  auto ch = [f](uint8_t v) { return uint8_t(std::clamp(float(v) * f, 0.f, 255.f)); };
  return {ch(c[0]), ch(c[1]), ch(c[2]), c[3]};
}

// Alpha is mixed too. Results are rounded, so 10 and 20 at t 0.25 give 13. Keep t within 0 to 1,
// as nothing clamps the value before it becomes a byte.
Rgba Mix(Rgba a, Rgba b, float t) {
  Rgba o;
  for (int i = 0; i < 4; ++i) o[size_t(i)] = uint8_t(std::lround(float(a[size_t(i)]) + (float(b[size_t(i)]) - float(a[size_t(i)])) * t));
  return o;
}

void Tri(Mesh& m, eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, Rgba col, eng::Vec3 inside) {
  eng::Vec3 n = FaceNormal(a, b, c);
  float len = glm::length(n);
  if (len < 1e-10f) return;  // degenerate
  n /= len;
  // Pointing towards the inside means the corners came in the wrong order; swapping two reverses
  // the winding, and the normal must turn with it.
  if (glm::dot(n, (a + b + c) / 3.f - inside) < 0) {
    std::swap(b, c);
    n = -n;
  }
  // Corners are not shared with earlier faces, because each face needs its own normal to look
  // flat.
  uint32_t base = uint32_t(m.vertices.size());
  Push(m, a, n, {0, 0}, col);
  Push(m, b, n, {1, 0}, col);
  Push(m, c, n, {0, 1}, col);
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

void Quad(Mesh& m, eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, eng::Vec3 d, Rgba col, eng::Vec3 inside) {
  // Adding the normals of both triangles gives one shared normal even when the four corners do not
  // lie in a plane.
  eng::Vec3 n = FaceNormal(a, b, c) + FaceNormal(a, c, d);
  float len = glm::length(n);
  if (len < 1e-10f) return;
  n /= len;
  if (glm::dot(n, (a + b + c + d) / 4.f - inside) < 0) {
    // Swapping b and d reverses the order round the edge but keeps the a-c diagonal on which the
    // quad is split.
    std::swap(b, d);
    n = -n;
  }
  uint32_t base = uint32_t(m.vertices.size());
  Push(m, a, n, {0, 0}, col);
  Push(m, b, n, {1, 0}, col);
  Push(m, c, n, {1, 1}, col);
  Push(m, d, n, {0, 1}, col);
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Panel(Mesh& m, eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, eng::Vec3 d, Rgba col, eng::Vec3 normal) {
  // Sets the inside point behind the quad's middle, so Quad's test becomes the sign of its normal
  // against `normal`, whose length does not matter.
  Quad(m, a, b, c, d, col, (a + b + c + d) / 4.f - normal);
}

void BevelBox(Mesh& m, eng::Vec3 center, eng::Vec3 size, float bevel, Rgba col, const eng::Mat4& placement) {
  eng::Vec3 h = size * 0.5f;
  // Staying below the smallest half size leaves some flat face between the cuts: a 2 x 1 x 4 box
  // with bevel 1 gets 0.45.
  float b = std::clamp(bevel, 0.f, std::min({h.x, h.y, h.z}) * 0.9f);
  Mesh local;
  // A box with cut edges: a loft of bevelled rectangles along z, capped
  // with the corner cuts at the two ends.
  std::vector<Section> s;
  auto sec = [&](float z, float inset) {
    Section x;
    x.z = z;
    x.y0 = -h.y + inset;
    x.y1 = h.y - inset;
    x.halfBottom = x.halfTop = h.x - inset;
    // The end sections are inset by the whole bevel and so become plain rectangles. A cube of size
    // 2 with bevel 0.2 has ends 1.6 wide at z -1 and 1, and full sections with cut corners at -0.8
    // and 0.8.
    x.bevel = std::max(0.f, b - inset);
    s.push_back(x);
  };
  if (b > 0) {
    sec(-h.z, b);
    sec(-h.z + b, 0);
    sec(h.z - b, 0);
    sec(h.z, b);
  } else {
    // With no bevel the four corner faces have no area, and Quad drops them.
    sec(-h.z, 0);
    sec(h.z, 0);
  }
  Loft(local, s, col);
  // The box moves to `center` first, so a rotation in `placement` turns it about the placement's
  // origin, not about its own middle.
  m.Append(local, placement * glm::translate(eng::Mat4(1), center));
}

namespace {

// The outline of a section, in the order of LoftFace (each face runs from
// point k to point k + 1).
std::array<eng::Vec2, 8> Outline(const Section& s) {
  // Limits the cut to half the height and to both half widths, so that the outline cannot cross
  // itself.
  float b = std::clamp(s.bevel, 0.f, std::min({(s.y1 - s.y0) * 0.5f, s.halfBottom, s.halfTop}));
  float wt = s.halfTop, w = s.halfBottom;
  return {eng::Vec2(wt - b, s.y1), eng::Vec2(wt, s.y1 - b), eng::Vec2(w, s.y0 + b), eng::Vec2(w - b, s.y0),
          eng::Vec2(-(w - b), s.y0), eng::Vec2(-w, s.y0 + b), eng::Vec2(-wt, s.y1 - b), eng::Vec2(-(wt - b), s.y1)};
}

eng::Vec3 At(const Section& s, const eng::Vec2& p) { return {p.x, p.y, s.z}; }

}  // namespace

// `segment` must lie between 0 and the section count minus 2; it is not checked.
std::array<eng::Vec3, 4> LoftQuad(const std::vector<Section>& sections, int segment, LoftFace face) {
  const Section& s0 = sections[size_t(segment)];
  const Section& s1 = sections[size_t(segment + 1)];
  auto o0 = Outline(s0), o1 = Outline(s1);
  // The wrap closes the outline: Top, face 7, runs from point 7 back to point 0.
  int k = int(face), k1 = (k + 1) % 8;
  return {At(s0, o0[size_t(k)]), At(s0, o0[size_t(k1)]), At(s1, o1[size_t(k1)]), At(s1, o1[size_t(k)])};
}

eng::Vec3 OnQuad(const std::array<eng::Vec3, 4>& q, float u, float v) {
  eng::Vec3 bottom = q[0] + (q[1] - q[0]) * u;
  eng::Vec3 top = q[3] + (q[2] - q[3]) * u;
  return bottom + (top - bottom) * v;
}

void Loft(Mesh& m, const std::vector<Section>& sections, const LoftColour& colour, bool capFirst, bool capLast,
          const eng::Mat4& placement) {
  if (sections.size() < 2) return;
  Mesh local;
  const int n = int(sections.size());
  for (int s = 0; s + 1 < n; ++s) {
    const Section& a = sections[size_t(s)];
    const Section& b = sections[size_t(s + 1)];
    // Inside: the middle of the two sections.
    eng::Vec3 inside{0, (a.y0 + a.y1 + b.y0 + b.y1) * 0.25f, (a.z + b.z) * 0.5f};
    for (int k = 0; k < 8; ++k) {
      Rgba col = colour(s, LoftFace(k));
      if (col[3] == 0) continue;  // left out
      auto q = LoftQuad(sections, s, LoftFace(k));
      Quad(local, q[0], q[1], q[2], q[3], col, inside);
    }
  }
  // Closes an end with a fan of eight triangles round the section's middle. The inside point sits
  // one unit back from `outward`, which makes the fan face that way.
  auto cap = [&](const Section& s, int segment, float outward) {
    auto o = Outline(s);
    eng::Vec3 c{0, (s.y0 + s.y1) * 0.5f, s.z};
    eng::Vec3 inside = c - eng::Vec3(0, 0, outward);
    Rgba col = colour(segment, LoftFace::Top);
    if (col[3] == 0) return;
    for (int k = 0; k < 8; ++k) Tri(local, c, At(s, o[size_t(k)]), At(s, o[size_t((k + 1) % 8)]), col, inside);
  };
  // Sections may run either way along z. From z 2 down to 0 the direction is -1, so the first cap
  // faces +z and the last one -z.
  float dir = sections.back().z >= sections.front().z ? 1.f : -1.f;
  if (capFirst) cap(sections.front(), -1, -dir);
  if (capLast) cap(sections.back(), n - 1, dir);
  m.Append(local, placement);
}

void Loft(Mesh& m, const std::vector<Section>& sections, Rgba col, const eng::Mat4& placement) {
  Loft(m, sections, [col](int, LoftFace) { return col; }, true, true, placement);
}

void Lathe(Mesh& m, const std::vector<eng::Vec2>& profile, eng::Vec2 inside, int segments, Rgba col, bool smooth,
           const eng::Mat4& placement) {
  if (profile.size() < 2) return;
  segments = std::max(3, segments);
  Mesh local;
  auto point = [](eng::Vec2 p, float a) { return eng::Vec3(std::cos(a) * p.x, p.y, std::sin(a) * p.x); };
  auto dir = [](eng::Vec2 n, float a) { return eng::Vec3(std::cos(a) * n.x, n.y, std::sin(a) * n.x); };
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    eng::Vec2 p0 = profile[i], p1 = profile[i + 1];
    eng::Vec2 e = p1 - p0;
    // Repeated profile points have no direction to normalise, so they are skipped.
    if (glm::length(e) < 1e-7f) continue;
    // The edge's normal in the profile plane, away from the inside point.
    eng::Vec2 pn = glm::normalize(eng::Vec2(e.y, -e.x));
    // For an edge from (1, 0) to (1, 2) the normal starts as (1, 0); with the inside at (0, 1) it
    // already points away and is kept.
    if (glm::dot(pn, (p0 + p1) * 0.5f - inside) < 0) pn = -pn;
    for (int s = 0; s < segments; ++s) {
      float a0 = kTau * float(s) / float(segments), a1 = kTau * float(s + 1) / float(segments);
      eng::Vec3 q[4] = {point(p0, a0), point(p0, a1), point(p1, a1), point(p1, a0)};
      float ang[4] = {a0, a1, a1, a0};
      float am = (a0 + a1) * 0.5f;
      eng::Vec3 want = dir(pn, am);
      eng::Vec3 fn = FaceNormal(q[0], q[1], q[2]) + FaceNormal(q[0], q[2], q[3]);
      if (glm::length(fn) < 1e-12f) continue;  // an edge on the axis closing to a point on both sides
      int order[4] = {0, 1, 2, 3};
      // Only the order is swapped, not the points, so each corner still finds its own angle in
      // `ang`.
      if (glm::dot(fn, want) < 0) std::swap(order[1], order[3]);
      uint32_t base = uint32_t(local.vertices.size());
      // Smooth corners take the normal at their own angle, so neighbouring segments agree along
      // their common edge; flat ones share the normal of the middle angle. Edges between profile
      // steps stay sharp either way.
      for (int k : order) Push(local, q[k], glm::normalize(smooth ? dir(pn, ang[k]) : want), {float(s) / float(segments), float(i)}, col);
      local.indices.insert(local.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  m.Append(local, placement);
}

void Cylinder(Mesh& m, eng::Vec3 base, float radius, float height, int segments, Rgba col, bool smooth) {
  Mesh local;
  // The two-point profile makes the open side wall only.
  Lathe(local, {{radius, 0}, {radius, height}}, {0, height * 0.5f}, segments, col, smooth);
  // Caps.
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap ? height : 0;
    eng::Vec3 c{0, y, 0};
    eng::Vec3 inside{0, height * 0.5f, 0};
    for (int s = 0; s < segments; ++s) {
      float a0 = kTau * float(s) / float(segments), a1 = kTau * float(s + 1) / float(segments);
      Tri(local, c, {std::cos(a0) * radius, y, std::sin(a0) * radius}, {std::cos(a1) * radius, y, std::sin(a1) * radius},
          col, inside);
    }
  }
  m.Append(local, glm::translate(eng::Mat4(1), base));
}

void Cone(Mesh& m, eng::Vec3 base, float radius, float height, int segments, Rgba col) {
  Mesh local;
  // A point on the axis at 0.3 of the height lies within the cone, so it orients both the sloping
  // sides and the base.
  eng::Vec3 tip{0, height, 0}, inside{0, height * 0.3f, 0};
  for (int s = 0; s < segments; ++s) {
    float a0 = kTau * float(s) / float(segments), a1 = kTau * float(s + 1) / float(segments);
    eng::Vec3 p0{std::cos(a0) * radius, 0, std::sin(a0) * radius}, p1{std::cos(a1) * radius, 0, std::sin(a1) * radius};
    Tri(local, tip, p0, p1, col, inside);
    Tri(local, {0, 0, 0}, p0, p1, col, inside);
  }
  m.Append(local, glm::translate(eng::Mat4(1), base));
}

void Ball(Mesh& m, eng::Vec3 center, eng::Vec3 radii, int rings, int segments, Rgba col) {
  Mesh local;
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  auto p = [&](int r, int s) {
    float th = 3.14159265f * float(r) / float(rings);
    // Every other ring turned by half a step: fewer straight seams.
    float ph = kTau * (float(s) + (r % 2 ? 0.5f : 0.f)) / float(segments);
    return eng::Vec3(std::sin(th) * std::cos(ph) * radii.x, std::cos(th) * radii.y, std::sin(th) * std::sin(ph) * radii.z);
  };
  eng::Vec3 inside{0, 0, 0};
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      eng::Vec3 a = p(r, s), b = p(r, s + 1), c = p(r + 1, s + 1), d = p(r + 1, s);
      // At the poles two of the four corners fall together, so one triangle is enough: a and b
      // meet in the first ring, c and d in the last.
      if (r == 0) Tri(local, a, c, d, col, inside);
      else if (r == rings - 1) Tri(local, a, b, d, col, inside);
      else {
        Tri(local, a, b, d, col, inside);
        Tri(local, b, c, d, col, inside);
      }
    }
  m.Append(local, glm::translate(eng::Mat4(1), center));
}

void AppendTinted(Mesh& dst, const Mesh& src, const eng::Mat4& placement, Rgba tint) {
  // Remembers where the new vertices start, so that what `dst` already held keeps its colours.
  size_t first = dst.vertices.size();
  dst.Append(src, placement);
  if (tint == kWhite) return;
  for (size_t i = first; i < dst.vertices.size(); ++i) {
    auto& c = dst.vertices[i].color;
    // Adding 127 before the division rounds to nearest: 201 tinted by 128 gives 101, where plain
    // division would give 100.
    for (int k = 0; k < 4; ++k) c[size_t(k)] = uint8_t((unsigned(c[size_t(k)]) * unsigned(tint[size_t(k)]) + 127) / 255);
  }
}

}  // namespace render::shapes
