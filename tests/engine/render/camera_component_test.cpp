// The Camera component: point conversions through its object's transform, the main camera,
// and lens values that cannot be drawn with.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

// Compares component by component, so each axis gets the full tolerance and a miss names the axis
// as well as the check in `what`.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
 protected:
  // The object is created in the fixture's engine, and the returned reference is used without any
  // clean-up by the test. The tag is set before the camera is added, and defaults to the one
  // Camera::Main looks for.
  Camera& MakeCamera(const std::string& name, const std::string& tag = "MainCamera") {
    SceneObject& o = engine.CreateObject(name);
    o.SetTag(tag);
    return o.AddComponent<Camera>();
  }
  Engine engine;
};

TEST_F(CameraTest, ViewportAndScreenPointsRoundTripThroughTheObjectsPose) {
  Camera& camera = MakeCamera("Camera");
  camera.transform().SetPosition({3.0f, 9.0f, -12.0f});
  camera.transform().SetEulerAngles({28.0f, -15.0f, 4.0f});
  camera.fieldOfView = 50.0f;
  // No renderer is passed, so this test needs no GL context; the system is here only to supply the
  // screen size that PixelSize reports.
  engine.AddSystem<RenderSystem>(engine).SetScreenSize({720, 1280});
  ASSERT_EQ(camera.PixelSize(), glm::ivec2(720, 1280));

  // Corners, the centre and points off-centre, near and far.
  const glm::vec3 viewportPoints[] = {{0.5f, 0.5f, 10.0f}, {0.0f, 0.0f, 1.0f},  {1.0f, 1.0f, 40.0f},
                                      {0.2f, 0.9f, 3.5f},  {0.75f, 0.1f, 120.0f}};
  for (const glm::vec3& viewport : viewportPoints) {
    const glm::vec3 world = camera.ViewportToWorldPoint(viewport);
    // The third component is a depth, and rounding errors grow with it, so the tolerance is
    // scaled: 0.001 at depth 1, but 0.12 at depth 120.
    ExpectNear(camera.WorldToViewportPoint(world), viewport, 1e-3f * viewport.z, "viewport -> world -> viewport");

    const glm::vec3 screen = camera.ViewportToScreenPoint(viewport);
    // Viewport x runs from 0 to 1 across the width, so 0.2 becomes pixel 144 of 720.
    EXPECT_NEAR(screen.x, viewport.x * 720.0f, 1e-3f);
    ExpectNear(camera.WorldToScreenPoint(world), screen, 2e-3f * viewport.z, "world -> screen");
    ExpectNear(camera.ScreenToWorldPoint(screen), world, 1e-3f * viewport.z, "screen -> world");

    // The ray through the point starts on the near plane and passes through the world point.
    const render::Ray ray = camera.ViewportPointToRay(glm::vec2(viewport));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Projecting onto the forward axis measures depth. A plain distance would be wrong off-centre,
    // where a point on the flat near plane is farther from the camera than nearClipPlane.
    EXPECT_NEAR(glm::dot(ray.origin - camera.transform().Position(), camera.transform().Forward()),
                camera.nearClipPlane, 1e-4f);
    // The direction has unit length, so going this distance along the ray ends at the world point
    // only if the ray really passes through it.
    const float along = glm::length(world - ray.origin);
    ExpectNear(ray.GetPoint(along), world, 2e-3f * viewport.z, "ray through the viewport point");
    const render::Ray screenRay = camera.ScreenPointToRay(glm::vec2(screen));
    ExpectNear(screenRay.direction, ray.direction, 1e-4f, "screen ray");
  }
}

TEST_F(CameraTest, TheCentreRayFollowsTheTransform) {
  Camera& camera = MakeCamera("Camera");
  camera.transform().SetPosition({0.0f, 5.0f, 0.0f});
  camera.transform().LookAt({0.0f, 0.0f, 10.0f});
  const render::Ray ray = camera.ViewportPointToRay({0.5f, 0.5f});
  // From (0, 5, 0) to (0, 0, 10) the offset is (0, -5, 10), which is normalized because rays have
  // unit directions.
  ExpectNear(ray.direction, glm::normalize(glm::vec3(0.0f, -5.0f, 10.0f)), 1e-5f, "looking at the point");
  // Without a render system the view is the default portrait size.
  EXPECT_EQ(camera.PixelSize(), Camera::kDefaultPixelSize);
  // The middle of the default view is (270, 480), so that view is 540 by 960. The point lies on
  // the view axis, so its depth equals its full distance, the square root of 125 or about 11.18.
  ExpectNear(camera.WorldToScreenPoint({0.0f, 0.0f, 10.0f}), {270.0f, 480.0f, glm::length(glm::vec3(0, 5, 10))},
             1e-2f, "the looked-at point is in the middle of the screen");
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
  // The main camera must be found by the same rules with and without a render system, so the whole
  // sequence runs twice, on a new engine each time so that no camera is carried over.
  for (bool withRenderSystem : {false, true}) {
    SCOPED_TRACE(withRenderSystem ? "with a render system" : "without a render system");
    Engine e;
    if (withRenderSystem) e.AddSystem<RenderSystem>(e);
    auto make = [&](const char* name, const char* tag) -> Camera& {
      SceneObject& o = e.CreateObject(name);
      o.SetTag(tag);
      return o.AddComponent<Camera>();
    };
    EXPECT_EQ(Camera::Main(e), nullptr);
    make("Other", "Untagged");
    Camera& first = make("First", "MainCamera");
    Camera& second = make("Second", "MainCamera");
    EXPECT_EQ(Camera::Main(e), &first);
    // The fixture's own engine is alive too but holds no camera here, so this also checks that the
    // newer engine is the current one.
    EXPECT_EQ(Camera::Main(), &first) << "Main() asks the current engine";
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(e), &second);
    first.SetEnabled(true);
    // Switches off the whole object, where the step above disabled only the component; either one
    // must take a camera out of the choice.
    second.object().SetActive(false);
    EXPECT_EQ(Camera::Main(e), &first);
    first.object().SetActive(false);
    EXPECT_EQ(Camera::Main(e), nullptr) << "an untagged camera is never the main one";
  }
}

TEST_F(CameraTest, LensValuesThatCannotBeDrawnWithAreReplaced) {
  Camera& camera = MakeCamera("Camera");
  struct Case {
    float fov, nearClip, farClip;
    float wantFov, wantNear, wantFar;
  };
  // Each row gives the values set and the values wanted back. Bad values are replaced one by one
  // and good ones stay: the field of view falls back to 60, the near plane to 0.3 and the far
  // plane to 1000 beyond the near plane in use, hence 2 + 1000 = 1002 and 0.3 + 1000 = 1000.3.
  const Case cases[] = {
      {45.0f, 0.1f, 50.0f, 45.0f, 0.1f, 50.0f},      // usable as it is
      {0.0f, 0.1f, 50.0f, 60.0f, 0.1f, 50.0f},       // no field of view
      {200.0f, 0.1f, 50.0f, 60.0f, 0.1f, 50.0f},     // wider than 180 degrees
      {45.0f, -1.0f, 50.0f, 45.0f, 0.3f, 50.0f},     // near plane behind the camera
      {45.0f, 2.0f, 1.0f, 45.0f, 2.0f, 1002.0f},     // far plane before the near one
      {NAN, NAN, INFINITY, 60.0f, 0.3f, 1000.3f},    // not numbers
  };
  for (const Case& c : cases) {
    camera.fieldOfView = c.fov;
    camera.nearClipPlane = c.nearClip;
    camera.farClipPlane = c.farClip;
    // The replaced values are looked for in the CameraMath that is returned, not in the
    // component's fields.
    const render::CameraMath math = camera.Math();
    EXPECT_FLOAT_EQ(math.fieldOfView, c.wantFov);
    EXPECT_FLOAT_EQ(math.nearClip, c.wantNear);
    EXPECT_FLOAT_EQ(math.farClip, c.wantFar);
  }
}

}  // namespace
}  // namespace engine
