#include "engine/render/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/overlay_batch.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture.h"
#include "offscreen_context.h"

namespace engine::render {
namespace {

using testing::OffscreenContext;

constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr glm::ivec2 kSize{540, 960};

glm::mat4 Place(glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f)) {
  return glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
}

bool IsReddish(glm::u8vec4 p) { return p.r > 150 && p.g < 90 && p.b < 90; }
bool IsGreenish(glm::u8vec4 p) { return p.g > 150 && p.r < 90 && p.b < 90; }
bool IsBluish(glm::u8vec4 p) { return p.b > 150 && p.r < 90 && p.g < 90; }
int Brightness(glm::u8vec4 p) { return p.r + p.g + p.b; }
std::string Text(glm::u8vec4 p) {
  return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

// One renderer for the process; each test starts from default settings and a camera at the
// origin looking along +Z.
class RendererTest : public ::testing::Test {
 protected:
  static Renderer* Shared() {
    static std::unique_ptr<Renderer> renderer;
    if (!renderer && OffscreenContext::Get().window.IsOpen()) {
      renderer = std::make_unique<Renderer>();
      if (Status status = renderer->Init(); !status) ADD_FAILURE() << status.Message();
    }
    return renderer.get();
  }

  void SetUp() override {
    REQUIRE_GL_CONTEXT();
    r = Shared();
    ASSERT_TRUE(r && r->IsReady());
    r->Settings() = RenderSettings{};
    camera = CameraMath{};
    r->SetCamera(camera);
  }

  Image Draw() {
    r->SetCamera(camera);
    r->RenderFrame(kSize);
    return r->ReadPixels();
  }

  // The pixel at a screen point (bottom-left origin).
  static glm::u8vec4 At(const Image& image, glm::vec2 screen) {
    return image.At(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
  }

  glm::u8vec4 AtWorld(const Image& image, glm::vec3 world) const {
    return At(image, glm::vec2(camera.WorldToScreenPoint(world)));
  }

  Renderer* r = nullptr;
  CameraMath camera;
};

TEST_F(RendererTest, RedBoxAtTheScreenCentreShowsRedThere) {
  for (int samples : {0, 4}) {
    SCOPED_TRACE(::testing::Message() << samples << " MSAA samples");
    r->Settings().msaaSamples = samples;
    r->Submit({r->Mesh(BuiltinMesh::Box), Place({0, 0, 5}), kRed});
    const Image image = Draw();
    ASSERT_EQ(image.width, kSize.x);
    ASSERT_EQ(image.height, kSize.y);
    EXPECT_TRUE(IsReddish(image.At(270, 480))) << Text(image.At(270, 480));
    EXPECT_FALSE(IsReddish(image.At(5, 5)));
  }
}

// The drawn picture agrees with CameraMath about where world points land, including which
// way +X and +Y go, for a turned camera.
TEST_F(RendererTest, ItemsAppearWhereCameraMathProjectsThem) {
  camera.position = {1.0f, 2.0f, -3.0f};
  camera.rotation = glm::quat(glm::radians(glm::vec3(10.0f, 25.0f, 0.0f)));
  const glm::vec3 forward = camera.position + camera.Forward() * 10.0f;
  const glm::vec3 right = forward + camera.Right() * 2.0f;
  const glm::vec3 left = forward - camera.Right() * 2.0f;
  const glm::vec3 up = forward + camera.Up() * 3.0f;
  r->Settings().fog.enabled = false;
  r->Submit({r->Mesh(BuiltinMesh::Sphere), Place(right), kRed});
  r->Submit({r->Mesh(BuiltinMesh::Sphere), Place(left), kGreen});
  r->Submit({r->Mesh(BuiltinMesh::Box), Place(up), kBlue});
  const Image image = Draw();
  EXPECT_TRUE(IsReddish(AtWorld(image, right)));
  EXPECT_TRUE(IsGreenish(AtWorld(image, left)));
  EXPECT_TRUE(IsBluish(AtWorld(image, up)));
  EXPECT_GT(camera.WorldToScreenPoint(right).x, camera.WorldToScreenPoint(left).x);
}

TEST_F(RendererTest, ShowsTheFrontOfAPlaneAndCullsItsBack) {
  const glm::vec3 centre{0, 0, 5};
  r->Submit({r->Mesh(BuiltinMesh::Plane), Place(centre, glm::vec3(4.0f)), kRed, false});
  camera.position = {0, 3, 5};
  camera.rotation = glm::quat(glm::radians(glm::vec3(90, 0, 0)));  // looking down
  EXPECT_TRUE(IsReddish(AtWorld(Draw(), centre)));

  r->Submit({r->Mesh(BuiltinMesh::Plane), Place(centre, glm::vec3(4.0f)), kRed, false});
  camera.position = {0, -3, 5};
  camera.rotation = glm::quat(glm::radians(glm::vec3(-90, 0, 0)));  // looking up at its back
  EXPECT_FALSE(IsReddish(AtWorld(Draw(), centre)));
}

TEST_F(RendererTest, DrawsEachMeshInOneCallAndCullsWhatIsOutOfView) {
  camera.position = {0, 10, -12};
  camera.rotation = glm::quat(glm::radians(glm::vec3(35, 0, 0)));
  for (int i = 0; i < 2000; ++i) {
    const glm::vec3 at{static_cast<float>(i % 20 - 10) * 0.5f, 0.2f, static_cast<float>(i / 20) * 0.5f};
    r->Submit({r->Mesh(i % 2 ? BuiltinMesh::Sphere : BuiltinMesh::Box), Place(at, glm::vec3(0.3f)), kRed});
  }
  for (int i = 0; i < 50; ++i) r->Submit({r->Mesh(BuiltinMesh::Box), Place({0, 0, -100.0f - static_cast<float>(i)}), kRed});  // behind
  Draw();
  const RenderStats& stats = r->Stats();
  EXPECT_EQ(stats.instances, 2000);
  EXPECT_EQ(stats.culled, 50);
  EXPECT_GT(stats.shadowBlobs, 0);
  // Box, up to three sphere levels, the sky and the shadows.
  EXPECT_LE(stats.drawCalls, 6);
}

// Past the fog's end everything is the fog's colour: such items are not drawn at all, and the
// far plane comes in to the fog's end. Without fog the camera's far clip decides.
TEST_F(RendererTest, ItemsPastTheFogsEndAreNotDrawn) {
  r->Settings().fog = {true, {0.8f, 0.8f, 0.8f}, 20.0f, 60.0f};
  // The corner is 55 m deep, in view, and 65.4 m away.
  const glm::vec3 near{0, 0, 30}, beyond{0, 0, 70}, corner{17, 31, 55};
  for (const glm::vec3& at : {near, beyond, corner}) r->Submit({r->Mesh(BuiltinMesh::Box), Place(at), kRed});
  Draw();
  EXPECT_EQ(r->Stats().instances, 1);
  EXPECT_EQ(r->Stats().culled, 2);
  EXPECT_EQ(r->Stats().shadowBlobs, 1);

  r->Settings().fog.enabled = false;
  camera.farClip = 65.0f;
  for (const glm::vec3& at : {near, beyond, corner}) r->Submit({r->Mesh(BuiltinMesh::Box), Place(at), kRed});
  Draw();
  EXPECT_EQ(r->Stats().instances, 2);
  EXPECT_EQ(r->Stats().culled, 1);
}

// A box turned a little draws a nearly flat edge: without smoothing every pixel along it is
// either box or background; the edge filter and multisampling leave steps of part-coverage,
// and keep flat areas and the overlay as they were.
TEST_F(RendererTest, EdgeFilterAndMultisamplingSmoothAnEdgeAndLeaveFlatAreasAlone) {
  r->Settings().sky = {false, {0, 0, 0}, {0, 0, 0}};
  r->Settings().fog.enabled = false;
  auto draw = [&](bool fxaa, int samples) {
    r->Settings().fxaa = fxaa;
    r->Settings().msaaSamples = samples;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), {0, -1.5f, 8});
    model = glm::rotate(model, glm::radians(4.0f), glm::vec3(0, 0, 1));
    r->Submit({r->Mesh(BuiltinMesh::Box), glm::scale(model, {6, 3, 1}), {1, 1, 1, 1}, false});
    r->Overlay().DrawQuad({10, 10, 40, 40}, kRed);
    return Draw();
  };
  // Pixels of the column band across the box's top edge that are neither box nor background.
  auto partial = [](const Image& image) {
    int count = 0;
    for (int y = 300; y < 700; ++y)
      for (int x = 200; x < 340; ++x) {
        const int b = Brightness(image.At(x, y));
        if (b > 60 && b < Brightness(image.At(270, 600)) - 60) ++count;
      }
    return count;
  };
  const Image hard = draw(false, 0);
  const Image filtered = draw(true, 0);
  const Image sampled = draw(false, 4);
  EXPECT_LT(partial(hard), 10);
  EXPECT_GT(partial(filtered), 40);
  EXPECT_GT(partial(sampled), 40);
  for (const Image* image : {&hard, &filtered, &sampled}) {
    EXPECT_EQ(image->At(270, 900), hard.At(270, 900));  // background
    EXPECT_EQ(image->At(270, 650), hard.At(270, 650));  // inside the box
    EXPECT_TRUE(IsReddish(At(*image, {30, 30})));        // the overlay, drawn after
  }
  r->Settings().fxaa = false;
  r->Settings().msaaSamples = 0;
}

// With a presenter, each frame is presented whole (its scene with its own overlay, edge
// filter or resolve) by the next RenderFrame or FinishFrame, once, and in order; also when
// AdvanceFrame hands its last steps over early, once its scene is drawn, and the overlay then
// changes before the next frame.
TEST_F(RendererTest, DrawingOneFrameBehindPresentsEachFrameWholeAndInOrder) {
  struct Mode {
    bool fxaa;
    int samples;
    bool advance;
  };
  for (const Mode mode : {Mode{true, 0, false}, Mode{false, 0, false}, Mode{false, 4, false}, Mode{true, 0, true},
                          Mode{false, 0, true}, Mode{false, 4, true}}) {
    SCOPED_TRACE(::testing::Message() << "fxaa " << mode.fxaa << ", " << mode.samples << " samples, advance "
                                      << mode.advance);
    r->Settings().fxaa = mode.fxaa;
    r->Settings().msaaSamples = mode.samples;
    std::vector<Image> shown;
    r->SetPresenter([&] { shown.push_back(r->ReadPixels()); });
    auto frame = [&](glm::vec4 box, glm::vec4 quad) {
      r->Submit({r->Mesh(BuiltinMesh::Box), Place({0, 0, 5}), box});
      r->Overlay().DrawQuad({10, 10, 40, 40}, quad);
      r->SetCamera(camera);
      r->RenderFrame(kSize);
    };
    frame(kRed, kGreen);
    EXPECT_TRUE(r->FramePending());
    if (mode.advance) {
      // Once the scene is drawn AdvanceFrame hands the rest over.
      bool advanced = false;
      for (int tries = 0; tries < 2000 && !advanced; ++tries) {
        advanced = r->AdvanceFrame();
        if (!advanced) SDL_Delay(1);
      }
      EXPECT_TRUE(advanced);
      EXPECT_TRUE(r->AdvanceFrame());
    }
    EXPECT_TRUE(shown.empty());
    frame(kBlue, kRed);
    ASSERT_EQ(shown.size(), 1u);
    r->FinishFrame();
    r->FinishFrame();  // nothing pending: no second call
    EXPECT_FALSE(r->FramePending());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(IsReddish(shown[0].At(270, 480))) << Text(shown[0].At(270, 480));
    EXPECT_TRUE(IsGreenish(At(shown[0], {30, 30})));
    EXPECT_TRUE(IsBluish(shown[1].At(270, 480))) << Text(shown[1].At(270, 480));
    EXPECT_TRUE(IsReddish(At(shown[1], {30, 30})));
    // Without a presenter the frame is drawn whole again.
    r->SetPresenter({});
    r->Submit({r->Mesh(BuiltinMesh::Box), Place({0, 0, 5}), kGreen});
    EXPECT_TRUE(IsGreenish(Draw().At(270, 480)));
    EXPECT_FALSE(r->FramePending());
    EXPECT_EQ(shown.size(), 2u);
  }
  r->Settings().fxaa = false;
  r->Settings().msaaSamples = 0;
}

TEST_F(RendererTest, TransparentItemsBlendOverOpaqueOnes) {
  r->Submit({r->Mesh(BuiltinMesh::Box), Place({0, 0, 5}, glm::vec3(1, 1, 0.2f)), {0, 0, 1, 0.5f}});
  r->Submit({r->Mesh(BuiltinMesh::Box), Place({0, 0, 8}, glm::vec3(3)), kRed});
  const glm::u8vec4 mixed = Draw().At(270, 480);
  EXPECT_GT(mixed.r, 60);
  EXPECT_GT(mixed.b, 60);
}

TEST_F(RendererTest, FogTurnsDistantItemsIntoTheFogColour) {
  r->Settings().fog = {true, {0.0f, 1.0f, 0.0f}, 5.0f, 20.0f};
  r->Settings().sky.horizonColor = {0, 0, 0};
  r->Settings().sky.gradient = false;
  // Its front face at 19.9 m, just short of the fog's end (beyond it, it would not be drawn).
  r->Submit({r->Mesh(BuiltinMesh::Box), Place({0, 0, 21.9f}, glm::vec3(4)), kRed});
  const glm::u8vec4 far = Draw().At(270, 480);
  EXPECT_TRUE(IsGreenish(far)) << Text(far);
  EXPECT_GT(far.g, 240);
}

TEST_F(RendererTest, BlobShadowDarkensTheGroundUnderAnItem) {
  camera.position = {0, 6, -6};
  camera.rotation = glm::quat(glm::radians(glm::vec3(45, 0, 0)));
  auto drawScene = [&](bool shadows) {
    r->Settings().shadows.enabled = shadows;
    r->Submit({r->Mesh(BuiltinMesh::Box), Place({0, -0.5f, 0}, {20, 1, 20}), {0.9f, 0.9f, 0.9f, 1}, false});
    r->Submit({r->Mesh(BuiltinMesh::Sphere), Place({0, 1.2f, 0}, glm::vec3(0.6f)), kRed});
    return Draw();
  };
  const Image lit = drawScene(false);
  const Image shaded = drawScene(true);
  const glm::vec3 under{0, 0, 0};
  const glm::vec3 away{1.5f, 0, 2};
  EXPECT_NEAR(Brightness(AtWorld(lit, under)), Brightness(AtWorld(lit, away)), 12);
  EXPECT_LT(Brightness(AtWorld(shaded, under)), Brightness(AtWorld(lit, under)) - 60);
  EXPECT_EQ(AtWorld(shaded, away), AtWorld(lit, away));
}

// An "L" shows its stem on the left and its foot at the bottom: the label is neither mirrored
// nor upside down, seen by a camera looking along the label's +Z.
TEST_F(RendererTest, WorldLabelReadsTheRightWayRound) {
  r->Settings().sky = {false, {0, 0, 0}, {0, 0, 0}};
  r->Settings().fog.enabled = false;
  WorldLabel label;
  label.text = "L";
  label.transform = glm::translate(glm::mat4(1.0f), {0, 0, 5});
  label.lineHeight = 2.0f;
  label.style.pixelSize = 64;
  r->SubmitLabel(label);
  const Image image = Draw();
  EXPECT_EQ(r->Stats().labels, 1);
  // Sum the brightness of each quadrant around the label's centre.
  long quadrant[2][2] = {};
  const glm::vec2 centre(camera.WorldToScreenPoint({0, 0, 5}));
  for (int dy = -120; dy < 120; ++dy) {
    for (int dx = -120; dx < 120; ++dx) {
      quadrant[dy < 0 ? 0 : 1][dx < 0 ? 0 : 1] += Brightness(At(image, centre + glm::vec2(dx, dy)));
    }
  }
  EXPECT_GT(quadrant[0][0] + quadrant[1][0], quadrant[0][1] + quadrant[1][1]);  // more ink on the left
  EXPECT_GT(quadrant[0][1], quadrant[1][1]);                                    // the foot is at the bottom
}

TEST_F(RendererTest, OverlayDrawsInSubmissionOrderFromTheBottomLeft) {
  OverlayBatch& overlay = r->Overlay();
  overlay.DrawQuad({0, 0, 100, 100}, kRed);
  overlay.DrawQuad({50, 50, 100, 100}, kGreen);
  r->Submit({r->Mesh(BuiltinMesh::Box), Place({0, 0, 2}, glm::vec3(10)), kBlue});  // the overlay covers 3D
  const Image image = Draw();
  EXPECT_TRUE(IsReddish(At(image, {25, 25})));
  EXPECT_TRUE(IsGreenish(At(image, {75, 75})));
  EXPECT_TRUE(IsGreenish(At(image, {125, 125})));
  EXPECT_FALSE(IsGreenish(At(image, {25, 125})));
  EXPECT_EQ(r->Stats().overlayQuads, 2);
}

TEST_F(RendererTest, OverlayTextLandsInItsRectangleByAlignment) {
  r->Settings().sky = {false, {0, 0, 0}, {0, 0, 0}};
  const Rect area{0, 760, 540, 200};
  const glm::vec2 size = r->Overlay().MeasureText("Hello", TextStyle{40});
  EXPECT_GT(size.x, 60.0f);
  EXPECT_GT(size.y, 30.0f);
  r->Overlay().DrawText("Hello", 40, {1, 1, 1, 1}, area, TextAlignment::UpperLeft);
  const Image image = Draw();
  auto inkIn = [&](int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ink += Brightness(At(image, {x, y})) > 300 ? 1 : 0;
    return ink;
  };
  const int left = static_cast<int>(size.x);
  const int top = 960 - static_cast<int>(size.y);
  EXPECT_GT(inkIn(0, top, left, 960), 100);
  EXPECT_EQ(inkIn(left + 2, 0, 540, 960), 0);
  EXPECT_EQ(inkIn(0, 0, 540, top - 2), 0);
}

TEST_F(RendererTest, ScreenshotIsWrittenRightSideUp) {
  const auto path = std::filesystem::temp_directory_path() / "engine_render_test_screenshot.png";
  r->Overlay().DrawQuad({0, 860, 540, 100}, kRed);  // the top of the screen
  Draw();
  ASSERT_TRUE(r->SaveScreenshot(path.string()));
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 540);
  EXPECT_EQ(rgba->h, 960);
  auto pixel = [&](int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    return glm::u8vec4(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
  };
  EXPECT_TRUE(IsReddish(pixel(270, 10)));
  EXPECT_FALSE(IsReddish(pixel(270, 950)));
  SDL_FreeSurface(rgba);

  // And the picture loads back as a texture of the same size.
  Texture texture;
  ASSERT_TRUE(texture.Load(path.string()));
  EXPECT_EQ(texture.Size(), glm::ivec2(540, 960));
  std::filesystem::remove(path);

  const Status bad = r->SaveScreenshot("/nonexistent-dir/shot.png");
  EXPECT_FALSE(bad);
  EXPECT_NE(bad.Message().find("/nonexistent-dir/shot.png"), std::string::npos);
}

// Meshes with and without stripes go through different programs: in one frame, a plain box,
// a striped one and another plain one drawn after it; only the middle one shows bands.
TEST_F(RendererTest, StripesBandOnlyTheMeshesThatHaveThem) {
  MeshOptions striped;
  striped.stripes = 1.0f;
  striped.stripeCount = 3.0f;
  striped.stripeTwist = 3.0f;
  const MeshId before = r->AddMesh(MakeBox());
  const MeshId bands = r->AddMesh(MakeBox(), striped);
  const MeshId after = r->AddMesh(MakeBox());
  ASSERT_TRUE(before.IsValid() && bands.IsValid() && after.IsValid());
  r->Settings().fog.enabled = false;
  const float xs[] = {-1.3f, 0.0f, 1.3f};
  const MeshId ids[] = {before, bands, after};
  for (int i = 0; i < 3; ++i) r->Submit({ids[i], Place({xs[i], 0.0f, 7.0f}), {0.9f, 0.9f, 0.9f, 1.0f}});
  const Image image = Draw();
  // The spread of brightness across the middle of each box's front face.
  auto spread = [&](float x) {
    int low = 1000, high = 0;
    for (float dx = -0.4f; dx <= 0.4f; dx += 0.02f) {
      const int b = Brightness(AtWorld(image, {x + dx, 0.05f, 6.5f}));
      low = std::min(low, b);
      high = std::max(high, b);
    }
    return high - low;
  };
  EXPECT_LT(spread(xs[0]), 12);
  EXPECT_GT(spread(xs[1]), 120);
  EXPECT_LT(spread(xs[2]), 12);
  for (const MeshId id : ids) r->RemoveMesh(id);
}

TEST_F(RendererTest, BadMeshesAndPicturesAreRefusedWithAMessage) {
  CaptureLog log;
  MeshData broken = MakeBox();
  broken.indices.push_back(9999);
  EXPECT_FALSE(r->AddMesh(broken).IsValid());
  EXPECT_TRUE(log.Contains("index 9999"));

  const MeshId custom = r->AddMesh(MakeSphere(8, 6));
  ASSERT_TRUE(custom.IsValid());
  r->RemoveMesh(custom);
  const MeshId reused = r->AddMesh(MakeSphere(8, 6));  // takes the freed slot
  EXPECT_EQ(reused.index, custom.index);
  EXPECT_NE(reused, custom);
  r->RemoveMesh(custom);  // a stale id removes nothing
  r->Submit({reused, Place({0, 0, 5}), kGreen});
  EXPECT_TRUE(IsGreenish(Draw().At(270, 480)));
  r->RemoveMesh(reused);
  r->RemoveMesh(r->Mesh(BuiltinMesh::Box));  // built-ins stay
  r->Submit({custom, Place({0, 0, 5}), kRed});
  r->Submit({custom, Place({0, 0, 5}), kRed});
  r->Submit({r->Mesh(BuiltinMesh::Box), Place({0, 0, 5}), kGreen});
  EXPECT_TRUE(IsGreenish(Draw().At(270, 480)));
  EXPECT_EQ(log.Count("does not have"), 1u);  // logged once, not per item

  Texture texture;
  const Status missing = texture.Load("/nonexistent-dir/sprite.png");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Message().find("/nonexistent-dir/sprite.png"), std::string::npos);
  EXPECT_FALSE(texture.IsValid());
}

TEST_F(RendererTest, InitWithoutAContextFailsCleanly) {
  SDL_Window* current = SDL_GL_GetCurrentWindow();
  ASSERT_EQ(SDL_GL_MakeCurrent(current, nullptr), 0);
  Renderer orphan;
  const Status status = orphan.Init();
  OffscreenContext::Get().window.MakeCurrent();
  EXPECT_FALSE(status);
  EXPECT_NE(status.Message().find("no current OpenGL context"), std::string::npos);
  EXPECT_FALSE(orphan.IsReady());
  orphan.Submit({});
  orphan.RenderFrame(kSize);  // does nothing, does not crash
}

TEST_F(RendererTest, TextCacheKeepsUsedTextsAndReleasesIdleOnes) {
  TextCache& text = r->Text();
  const std::size_t before = text.EntryCount();
  const TextStyle style{30};
  const TextImage kept = text.Get("kept", style);
  ASSERT_NE(kept.texture, nullptr);
  text.Get("idle", style);
  EXPECT_EQ(text.EntryCount(), before + 2);
  EXPECT_EQ(text.Get("kept", style).texture, kept.texture);  // cached
  for (std::uint64_t frame = 0; frame <= TextCache::kKeepFrames; ++frame) {
    text.Get("kept", style);
    text.EndFrame();
  }
  EXPECT_EQ(text.Get("kept", style).texture, kept.texture);
  EXPECT_EQ(text.EntryCount(), 1u);

  // Lines: a newline or a wrap width makes more of them, each as tall as the first.
  const TextImage two = text.Get("one\ntwo", style);
  EXPECT_EQ(two.lineCount, 2);
  EXPECT_EQ(two.size.y, kept.size.y + kept.lineHeight);
  const glm::ivec2 wide = text.Measure("a few words here", style);
  const TextImage wrapped = text.Get("a few words here", style, wide.x / 2);
  EXPECT_GE(wrapped.lineCount, 2);
  EXPECT_LE(wrapped.size.x, wide.x / 2);
  EXPECT_EQ(text.Get("", style).texture, nullptr);
}

// Overlay text is drawn glyph by glyph from the atlas; it must give the pixels of the text
// rasterised whole (Get), outline and justification included.
TEST_F(RendererTest, AtlasTextMatchesTheWholeTextPicture) {
  struct Case {
    const char* text;
    TextStyle style;
    TextAlignment alignment;
  };
  TextStyle outlined{44, {1, 1, 1, 1}, true, 3, {1, 0, 0, 1}};
  TextStyle plain{30};
  TextStyle bigBold{64, {1, 1, 1, 1}, true, 4, {0, 0, 1, 1}};
  const Case cases[] = {
      {"12345", outlined, TextAlignment::MiddleRight},    {"x5  x10", bigBold, TextAlignment::MiddleCenter},
      {"Level 3", plain, TextAlignment::UpperLeft},        {"jf(y) AVAWAY", outlined, TextAlignment::LowerLeft},
      {"Tap to play\nline two", plain, TextAlignment::MiddleCenter}, {"\xC3\xA9t\xC3\xA9 $1,000", outlined, TextAlignment::MiddleLeft},
  };
  r->Settings().sky = {false, {0, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextCache& text = r->Text();
    const int justify = HorizontalPart(c.alignment);
    const TextImage whole = text.Get(c.text, c.style, 0, justify);
    const TextLayout* laid = text.Lay(c.text, c.style, 0, justify);
    ASSERT_NE(whole.texture, nullptr);
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(laid->size, whole.size);
    EXPECT_EQ(text.Measure(c.text, c.style), whole.size);
    EXPECT_EQ(laid->lineCount, whole.lineCount);
    // The whole picture at the bottom, the glyphs above it, each in a rectangle its own size.
    const glm::vec2 size(whole.size);
    OverlayQuad picture;
    picture.corners = {glm::vec2(10, 10), glm::vec2(10 + size.x, 10), glm::vec2(10 + size.x, 10 + size.y),
                       glm::vec2(10, 10 + size.y)};
    picture.color = c.style.color;
    picture.outlineColor = c.style.outlineColor;
    picture.texture = whole.texture->GlName();
    picture.text = true;
    r->Overlay().Add(picture);
    r->Overlay().DrawText(c.text, c.style, {10, 480, size.x, size.y}, c.alignment);
    const Image image = Draw();
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < whole.size.y; ++y) {
      for (int x = 0; x < whole.size.x; ++x) {
        const glm::ivec4 a(At(image, {10 + x, 10 + y}));
        const glm::ivec4 b(At(image, {10 + x, 480 + y}));
        const glm::ivec4 d = glm::abs(a - b);
        if (std::max({d.r, d.g, d.b}) > 6) ++differing;
        worst = std::max({worst, d.r, d.g, d.b});
      }
    }
    // Where two glyphs' outlines overlap they blend rather than take the larger coverage.
    EXPECT_LE(differing, whole.size.x * whole.size.y / 200) << "pixels that differ, the worst by " << worst;
  }
}

// A counter's next number reuses the digits' glyphs: nothing is rasterised for it.
TEST_F(RendererTest, ANewTextOfKnownGlyphsRasterisesNothing) {
  TextCache& text = r->Text();
  const TextStyle style{40, {1, 1, 1, 1}, true, 2, {0, 0, 0, 1}};
  ASSERT_NE(text.Lay("0123456789", style), nullptr);
  const std::size_t glyphs = text.GlyphCount();
  const TextLayout* next = text.Lay("9870", style);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->glyphs.size(), 4u);
  EXPECT_EQ(text.GlyphCount(), glyphs);
  text.Warm("xyz", style);
  EXPECT_EQ(text.GlyphCount(), glyphs + 3);
  ASSERT_NE(text.Lay("zyx", style), nullptr);
  EXPECT_EQ(text.GlyphCount(), glyphs + 3);
  EXPECT_EQ(text.Lay("", style), nullptr);
}

}  // namespace
}  // namespace engine::render
