// The render system drawing scenes built from content and from code into the offscreen GL
// context: screenshots, materials shared and copied, what is left out, labels, mesh assets
// and the cost in draw calls of many renderers.
#include "engine/render/render_system.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/world_label.h"
#include "offscreen_context.h"

namespace engine {
namespace {

using render::testing::OffscreenContext;

// Width and height of the view in pixels, used both to set the screen size and to find the centre
// in the images.
constexpr glm::ivec2 kSize{270, 480};

// An unlit look: no sun, white ambient light from every side and no fog, so a face seen head
// on shows exactly its material's colour.
constexpr const char* kCameraAndLight = R"(
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -6],
     "components": [{"type": "Camera", "fields": {"fog": false, "fieldOfView": 40}}]},
    {"name": "Sun", "components": [{"type": "DirectionalLight", "fields": {
       "intensity": 0, "ambientSkyColor": [1, 1, 1], "ambientGroundColor": [1, 1, 1], "shadows": false}}]})";

// Screen y counts up from the bottom while image rows count down from the top, so y is flipped: in
// an image 480 high, y = 0 is row 479 and y = 240 is row 239. Fractions are cut off, and the point
// must lie inside the view.
glm::u8vec4 Pixel(const render::Image& image, glm::vec3 screen) {
  return image.At(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
}

// Each channel within 2 of the colour's 8-bit value.
::testing::AssertionResult HasColor(glm::u8vec4 pixel, const Color& color) {
  // The wanted values stay unrounded, so 0.3 is compared as 76.5. Alpha takes no part.
  const float want[3] = {color.r * 255.0f, color.g * 255.0f, color.b * 255.0f};
  const int got[3] = {pixel.r, pixel.g, pixel.b};
  for (int i = 0; i < 3; ++i) {
    if (std::abs(static_cast<float>(got[i]) - want[i]) > 2.0f) {
      return ::testing::AssertionFailure() << "pixel " << got[0] << "," << got[1] << "," << got[2] << " wants "
                                           << want[0] << "," << want[1] << "," << want[2];
    }
  }
  return ::testing::AssertionSuccess();
}

// Joins content-built scenes with a real renderer. SetUp prepares a fresh engine and two material
// files, the test adds the render system when it needs it, and Frame runs the engine once and
// reads back what was drawn.
class RenderSystemTest : public render::testing::ContentFixture {
 protected:
  // One renderer serves all tests of the process and is made on first use, once the GL context is
  // open; without a context the result is null. A renderer whose Init failed is kept and not tried
  // again, and the IsReady check in SetUp then stops each later test.
  static render::Renderer* Shared() {
    static std::unique_ptr<render::Renderer> renderer;
    if (!renderer && OffscreenContext::Get().window.IsOpen()) {
      renderer = std::make_unique<render::Renderer>();
      if (auto status = renderer->Init(); !status) ADD_FAILURE() << status.Message();
    }
    return renderer.get();
  }

  void SetUp() override {
    // Has to come first, as everything below needs the context. Skipping in SetUp also keeps the
    // test body from running.
    REQUIRE_GL_CONTEXT();
    renderer = Shared();
    ASSERT_TRUE(renderer && renderer->IsReady());
    // The renderer outlives each test, so settings changed by one would otherwise leak into the
    // next.
    renderer->Settings() = render::RenderSettings{};
    OpenContent();
    Write("assets/Red.json", R"({"type": "Material", "fields": {"color": [0.8, 0.3, 0.2]}})");
    Write("assets/Teal.json", R"({"type": "Material", "fields": {"color": "#33aa99"}})");
  }

  // Kept out of SetUp so that a test can create components before the system exists.
  void AddRenderSystem() { engine->AddSystem<RenderSystem>(*engine, renderer).SetScreenSize(kSize); }

  // The pixels are read after the engine's frame, because that is when the render system draws.
  render::Image Frame() {
    engine->RunFrame();
    return renderer->ReadPixels();
  }

  render::Renderer* renderer = nullptr;
};

TEST_F(RenderSystemTest, AScreenshotShowsTheBoxAtTheCentreInItsColour) {
  AddRenderSystem();
  ASSERT_TRUE(LoadScene("Box", std::string("[") + kCameraAndLight + R"(,
    {"name": "Box", "scale": [2, 2, 2],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "assets/Red"}}]}])"));
  engine->RunFrame();
  const std::string file = (root / "shot.png").string();
  ASSERT_TRUE(renderer->SaveScreenshot(file)) << file;

  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // On a little-endian machine this format lies in memory as red, green, blue, alpha, which is the
  // byte order read below whatever the file's own format was.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  // Released before the check on the converted surface, so it is freed even when that check ends
  // the test.
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, kSize.x);
  EXPECT_EQ(rgba->h, kSize.y);
  // Rows are pitch bytes apart, which can be more than the width times 4, so the pitch is what
  // leads to the middle row.
  const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + (rgba->h / 2) * rgba->pitch;
  const std::uint8_t* centre = row + (rgba->w / 2) * 4;
  EXPECT_TRUE(HasColor({centre[0], centre[1], centre[2], centre[3]}, Color{0.8f, 0.3f, 0.2f, 1.0f}));
  // A corner shows the sky, not the box.
  const auto* corner = static_cast<const std::uint8_t*>(rgba->pixels);
  EXPECT_FALSE(HasColor({corner[0], corner[1], corner[2], corner[3]}, Color{0.8f, 0.3f, 0.2f, 1.0f}));
  SDL_FreeSurface(rgba);
}

TEST_F(RenderSystemTest, SharedMaterialsRecolourEveryRendererAndCopiesOnlyTheirOwn) {
  AddRenderSystem();
  ASSERT_TRUE(LoadScene("Pair", std::string("[") + kCameraAndLight + R"(,
    {"name": "Left", "position": [-0.6, 0, 0], "scale": [0.8, 0.8, 0.8],
     "components": [{"type": "MeshRenderer", "fields": {"material": "assets/Teal"}}]},
    {"name": "Right", "position": [0.6, 0, 0], "scale": [0.8, 0.8, 0.8],
     "components": [{"type": "MeshRenderer", "fields": {"material": "assets/Teal"}}]}])"));
  Camera& camera = *Camera::Main();
  // The boxes are 0.8 deep and centred on z = 0, so their faces towards the camera at z = -6 lie
  // at z = -0.4. Projecting the middle of each face gives a pixel well inside its box.
  const glm::vec3 left = camera.WorldToScreenPoint({-0.6f, 0, -0.4f});
  const glm::vec3 right = camera.WorldToScreenPoint({0.6f, 0, -0.4f});
  auto& leftRenderer = *Object("Left").GetComponent<MeshRenderer>();
  auto& rightRenderer = *Object("Right").GetComponent<MeshRenderer>();
  // Compares pointers: both renderers must hold the very same material, or the recolouring below
  // would prove nothing about sharing.
  ASSERT_EQ(leftRenderer.sharedMaterial(), rightRenderer.sharedMaterial()) << "one loaded material, shared";

  // The same colour as #33aa99 in the material file, written as fractions of 255.
  const Color teal{0x33 / 255.0f, 0xaa / 255.0f, 0x99 / 255.0f, 1.0f};
  render::Image image = Frame();
  EXPECT_TRUE(HasColor(Pixel(image, left), teal));
  EXPECT_TRUE(HasColor(Pixel(image, right), teal));

  // A run-time copy given to one renderer; the loaded material is untouched.
  const Color yellow{0.9f, 0.8f, 0.1f, 1.0f};
  std::shared_ptr<Material> copy = leftRenderer.sharedMaterial()->Copy();
  copy->SetColor(yellow);
  // Only this renderer is pointed at the copy; the right one still refers to the loaded material
  // and must stay teal.
  leftRenderer.SetSharedMaterial(copy);
  image = Frame();
  EXPECT_TRUE(HasColor(Pixel(image, left), yellow));
  EXPECT_TRUE(HasColor(Pixel(image, right), teal));

  // The renderer's own instance: made from its material, changed alone.
  const Color blue{0.1f, 0.2f, 0.9f, 1.0f};
  // Unlike sharedMaterial(), material() hands out an instance belonging to this renderer, so the
  // change must not reach the loaded asset, which is checked below.
  rightRenderer.material()->SetColor(blue);
  image = Frame();
  EXPECT_TRUE(HasColor(Pixel(image, right), blue));
  EXPECT_EQ(content->LoadAsset<Material>("assets/Teal")->color(), teal);

  // Disabled renderers and inactive objects are left out.
  // The gap between them shows the sky at the horizon, as does all of that row.
  const glm::u8vec4 sky = Pixel(image, camera.WorldToScreenPoint({0, 0, -0.4f}));
  // One box is taken out through its component and the other through its object, so both ways are
  // covered by a single frame.
  leftRenderer.SetEnabled(false);
  Object("Right").SetActive(false);
  image = Frame();
  // The sky was sampled at x = 0, between boxes that span -1.0 to -0.2 and 0.2 to 1.0. It can be
  // compared exactly because all three points lie in the same pixel row.
  EXPECT_EQ(Pixel(image, left), sky);
  EXPECT_EQ(Pixel(image, right), sky);
  EXPECT_EQ(renderer->Stats().instances, 0);
}

TEST_F(RenderSystemTest, MeshAssetsAndLabelsAreDrawn) {
  AddRenderSystem();
  // A square facing the camera (-Z), wound so that its outside faces it.
  Write("assets/Square.json", R"({"type": "Mesh", "fields": {"geometry": {
    "positions": [[-1, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0]],
    "indices": [0, 2, 1, 0, 3, 2]}}})");
  ASSERT_TRUE(LoadScene("Square", std::string("[") + kCameraAndLight + R"(,
    {"name": "Square", "components": [{"type": "MeshRenderer", "fields": {
       "mesh": "assets/Square", "material": "assets/Red", "castShadows": false}}]},
    {"name": "Label", "position": [0, 1.6, -0.1],
     "components": [{"type": "WorldLabel", "fields": {"text": "x1.20", "size": 0.5, "outlineWidth": 2}}]}])"));
  const render::Image image = Frame();
  // The square reaches from -1 to 1 around the origin, so it covers the centre of the view, while
  // the label at y = 1.6 stays clear of it.
  EXPECT_TRUE(HasColor(image.At(kSize.x / 2, kSize.y / 2), Color{0.8f, 0.3f, 0.2f, 1.0f}));
  // Labels have a count of their own and do not add to the instances, which is why the square
  // alone makes 1 below.
  EXPECT_EQ(renderer->Stats().labels, 1);
  EXPECT_EQ(renderer->Stats().instances, 1);
}

TEST_F(RenderSystemTest, RenderersEnabledBeforeTheSystemAreTakenUp) {
  SceneObject& box = engine->CreateObject("Box");
  // Added while there is no render system to register with. The system has to collect the
  // renderers and cameras already present when it is added.
  box.AddComponent<MeshRenderer>().SetMesh(render::BuiltinMesh::Sphere);
  SceneObject& eye = engine->CreateObject("Eye");
  eye.SetTag("MainCamera");
  eye.transform().SetPosition({0, 0, -4});
  eye.AddComponent<Camera>();
  AddRenderSystem();
  auto& system = *RenderSystem::Find(*engine);
  EXPECT_EQ(system.RendererCount(), 1u);
  EXPECT_EQ(system.ViewCamera(), eye.GetComponent<Camera>());
  // The scene has no light or chosen colours, so the case looks at the instance count and not at
  // pixels: the sphere sits at the origin, straight ahead of the camera at z = -4.
  Frame();
  EXPECT_EQ(renderer->Stats().instances, 1);
}

TEST_F(RenderSystemTest, ThousandsOfRenderersTakeAFewDrawCalls) {
  AddRenderSystem();
  SceneObject& eye = engine->CreateObject("Eye");
  eye.SetTag("MainCamera");
  eye.transform().SetPosition({0, 12, -14});
  eye.transform().SetEulerAngles({35, 0, 0});
  eye.AddComponent<Camera>();
  // Two material objects are shared by all the props. A separate material for each prop would
  // leave nothing to draw together.
  auto red = std::make_shared<Material>(Color{0.9f, 0.3f, 0.3f, 1.0f});
  auto blue = std::make_shared<Material>(Color{0.3f, 0.3f, 0.9f, 1.0f});
  for (int i = 0; i < 2000; ++i) {
    SceneObject& prop = engine->CreateObject("Prop");
    // Lays out 40 columns by 50 rows, 0.3 apart: x runs from -6 to 5.7 and z from 0 to 14.7. Prop
    // 41, for example, stands at x = -5.7 and z = 0.3.
    prop.transform().SetPosition({static_cast<float>(i % 40) * 0.3f - 6.0f, 0.2f, static_cast<float>(i / 40) * 0.3f});
    prop.transform().SetLocalScale(glm::vec3(0.25f));
    auto& mesh = prop.AddComponent<MeshRenderer>();
    // Meshes alternate, so props created one after the other never share a mesh. Few draw calls
    // are then possible only if renderers are grouped by what they use, not merely joined when
    // adjacent. With the two materials there are four combinations.
    mesh.SetMesh(i % 2 == 0 ? render::BuiltinMesh::Box : render::BuiltinMesh::Sphere);
    mesh.SetSharedMaterial(i % 3 == 0 ? red : blue);
  }
  Frame();
  const render::RenderStats& stats = renderer->Stats();
  // Each renderer must be counted exactly once, either as drawn or as culled.
  EXPECT_EQ(stats.instances + stats.culled, 2000);
  // Keeps the next check honest: a low number of draw calls would mean little if most props had
  // been culled.
  EXPECT_GT(stats.instances, 1500);
  // Well above the four mesh and material pairs, yet far below one call per prop, so the case
  // fails if grouping is lost without fixing an exact number.
  EXPECT_LE(stats.drawCalls, 30);
}

}  // namespace
}  // namespace engine
