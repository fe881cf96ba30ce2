/*
 * Checks the camera's arithmetic on plain CameraMath values, with no engine, scene or window. A
 * helper builds a camera from a position, angles in degrees, a field of view and a pixel size, and
 * the cases then send points through its conversions, matrices, rays and frustum planes. Expected
 * values come from directions known in advance, from trigonometry on the field of view, or from
 * going there and back. Nothing is shared between cases but the helpers and the base tolerance.
 */
#include "engine/render/camera_math.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace engine::render {
namespace {

// Absolute for points near the camera; the round trips multiply it by the depth, since float error
// grows with distance.
constexpr float kTolerance = 1e-3f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The angles are turned into radians before the quaternion is built. The clip planes keep
// CameraMath's defaults, so cases read them from the camera instead of writing numbers. The
// default view is portrait, with an aspect of 540 / 960 = 0.5625.
CameraMath Camera(glm::vec3 position, glm::vec3 eulerDegrees, float fov = 60.0f, glm::vec2 pixels = {540, 960}) {
  CameraMath camera;
  camera.position = position;
  camera.rotation = glm::quat(glm::radians(eulerDegrees));
  camera.fieldOfView = fov;
  camera.pixelSize = pixels;
  return camera;
}

TEST(CameraMath, LooksAlongPlusZWithPlusXRightAndPlusYUp) {
  const CameraMath camera = Camera({0, 0, 0}, {0, 0, 0});
  ExpectNear(camera.WorldToViewportPoint({0, 0, 5}), {0.5f, 0.5f, 5.0f});
  EXPECT_GT(camera.WorldToViewportPoint({1, 0, 5}).x, 0.5f);
  EXPECT_GT(camera.WorldToViewportPoint({0, 1, 5}).y, 0.5f);
  // The vertical field of view reaches the top edge, the aspect the right one.
  const float edge = 5.0f * std::tan(glm::radians(30.0f));
  // At depth 5 half the view's height is 5 * tan(30°), about 2.89, and half its width is that
  // times 0.5625, about 1.62.
  EXPECT_NEAR(camera.WorldToViewportPoint({0, edge, 5}).y, 1.0f, kTolerance);
  EXPECT_NEAR(camera.WorldToViewportPoint({edge * camera.Aspect(), 0, 5}).x, 1.0f, kTolerance);
  ExpectNear(camera.WorldToScreenPoint({0, 0, 5}), {270.0f, 480.0f, 5.0f});
}

TEST(CameraMath, YawedCameraLooksAlongPlusXWithMinusZOnItsRight) {
  const CameraMath camera = Camera({0, 0, 0}, {0, 90, 0});
  ExpectNear(camera.Forward(), {1, 0, 0});
  ExpectNear(camera.Right(), {0, 0, -1});
  ExpectNear(camera.WorldToViewportPoint({5, 0, 0}), {0.5f, 0.5f, 5.0f});
  // With the camera turned to +X, a point at negative z has to land in the right half, in
  // agreement with Right() above.
  EXPECT_GT(camera.WorldToViewportPoint({5, 0, -1}).x, 0.5f);
}

TEST(CameraMath, ProjectionMapsNearAndFarPlanesToTheDepthRange) {
  const CameraMath camera = Camera({1, 2, 3}, {20, 40, 0});
  for (const auto& [distance, ndcZ] : {std::pair{camera.nearClip, -1.0f}, std::pair{camera.farClip, 1.0f}}) {
    // Takes a point on the view axis at exactly the plane's distance. The camera is moved and
    // turned, so the view part of the matrix is tested along with the projection; the depth is
    // only comparable after dividing by w.
    const glm::vec4 clip = camera.ViewProjectionMatrix() * glm::vec4(camera.position + camera.Forward() * distance, 1.0f);
    EXPECT_NEAR(clip.z / clip.w, ndcZ, kTolerance) << "distance " << distance;
  }
}

// World -> screen -> world returns the point, and the ray through its viewport point passes
// through it, for cameras turned every way.
TEST(CameraMath, ConversionsRoundTripAndRaysHitThePoint) {
  const CameraMath cameras[] = {
      Camera({0, 0, 0}, {0, 0, 0}),
      Camera({3, 8, -10}, {35, 0, 0}),
      Camera({-4, 2, 7}, {-10, 135, 0}, 45.0f, {1920, 1080}),
      Camera({0, 5, 0}, {80, -60, 15}, 90.0f, {540, 960}),
  };
  // Camera-space offsets whose z is the depth, so it can be compared directly with screen.z below.
  // They must lie beyond the near plane, or the distance along the ray would not be positive.
  const glm::vec3 offsets[] = {{0, 0, 4}, {1.5f, -1, 9}, {-2, 1, 20}, {0.3f, 0.4f, 0.9f}, {-30, 20, 300}};
  for (const CameraMath& camera : cameras) {
    for (const glm::vec3& offset : offsets) {
      // A point in front of the camera, given in camera space.
      const glm::vec3 world = camera.position + camera.rotation * offset;
      const glm::vec3 screen = camera.WorldToScreenPoint(world);
      EXPECT_NEAR(screen.z, offset.z, kTolerance * offset.z);
      ExpectNear(camera.ScreenToWorldPoint(screen), world, kTolerance * offset.z);

      const Ray ray = camera.ViewportPointToRay(glm::vec2(camera.WorldToViewportPoint(world)));
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      EXPECT_NEAR(glm::dot(ray.origin - camera.position, camera.Forward()), camera.nearClip, kTolerance);
      // Projecting onto the ray gives the closest point to the target, so the comparison below
      // measures by how much the ray misses it.
      const float along = glm::dot(world - ray.origin, ray.direction);
      EXPECT_GT(along, 0.0f);
      ExpectNear(ray.GetPoint(along), world, kTolerance * offset.z);

      const Ray screenRay = camera.ScreenPointToRay(glm::vec2(screen));
      ExpectNear(screenRay.direction, ray.direction);
    }
  }
}

TEST(CameraMath, FrustumKeepsWhatTheCameraSees) {
  const CameraMath camera = Camera({0, 0, 0}, {0, 0, 0});
  const auto planes = camera.FrustumPlanes();
  EXPECT_TRUE(SphereInFrustum(planes, {0, 0, 10}, 0.5f));
  EXPECT_FALSE(SphereInFrustum(planes, {0, 0, -10}, 0.5f));           // behind
  EXPECT_FALSE(SphereInFrustum(planes, {0, 0, camera.farClip + 5}, 1.0f));  // beyond the far plane
  // Half the view's width at depth 10, about 3.25. A centre 0.3 outside it is still within the
  // radius of 0.5 and is kept; one 2.0 outside is not.
  const float edge = 10.0f * std::tan(glm::radians(30.0f)) * camera.Aspect();
  EXPECT_TRUE(SphereInFrustum(planes, {-edge - 0.3f, 0, 10}, 0.5f));   // straddles the left plane
  EXPECT_FALSE(SphereInFrustum(planes, {-edge - 2.0f, 0, 10}, 0.5f));
}

}  // namespace
}  // namespace engine::render
