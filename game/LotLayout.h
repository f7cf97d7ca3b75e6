// Measures of the furniture every level shares: the lot with its perimeter
// walls and lanes, and the container truck the cars drive into. The level
// scene builds their colliders from these, and the model generator their
// looks, so the two always agree. Header only: the generator uses it
// without the game.
#pragma once

namespace game::lot {

// The lot: asphalt from -kHalf to kHalf on x and z, walls on its edge.
inline constexpr float kHalf = 60.f;
inline constexpr float kWallHeight = 1.2f;
inline constexpr float kWallThickness = 0.4f;
// Outside the walls: a pavement, a street, another pavement, then the town.
inline constexpr float kPavement = 4.f;
inline constexpr float kStreet = 9.f;
inline constexpr float kKerbHeight = 0.15f;
// Driving lanes: dashed centre lines along both axes through the middle.
inline constexpr float kDashPitch = 6.f;
inline constexpr float kDashLength = 3.f;
inline constexpr float kDashExtent = 54.f;

}  // namespace game::lot

namespace game::container {

// The container truck, in its own space (nose towards +z): the container
// floor, its open rear end (the door line) and its front wall.
inline constexpr float kFloorY = 0.6f;
inline constexpr float kDoorZ = -4.0f;
inline constexpr float kFrontZ = 3.8f;
inline constexpr float kInnerHalfWidth = 1.475f;
inline constexpr float kWallThickness = 0.15f;
inline constexpr float kInnerHeight = 2.6f;
inline constexpr float kRampLength = 3.2f;
// The cab in front of the container.
inline constexpr float kCabZ = 5.1f;  // middle
inline constexpr float kCabLength = 2.2f;
inline constexpr float kCabWidth = 2.5f;
inline constexpr float kCabBottom = 0.5f;
inline constexpr float kCabTop = 3.0f;
// Wheels: radius, and the axles (two under the container, one under the cab).
inline constexpr float kWheelRadius = 0.45f;
inline constexpr float kWheelX = 1.1f;
inline constexpr float kAxlesZ[] = {-2.8f, -1.6f, 4.8f};

}  // namespace game::container
