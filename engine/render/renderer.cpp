/*
 * Draws a 3D scene with labels and a 2D overlay through OpenGL. Submit and SubmitLabel queue
 * items; RenderFrame has Collect cull them and sort them into instance groups, DrawScene draw
 * them, and DrawPost resolve or filter the picture and add the overlay. With a presenter set,
 * DrawPost is put off: the frame stays pending until AdvanceFrame, FinishFrame or the next
 * RenderFrame hands it on. The state lives in Impl, which Init replaces by a fully built one. GL
 * state carries over between passes, so their order matters.
 */
#include "engine/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/overlay_batch.h"
#include "engine/render/shader_program.h"
#include "engine/render/shaders.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"

namespace engine::render {
namespace {

// With a buffer bound, glVertexAttribPointer reads its pointer argument as a byte offset into that
// buffer.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Read once per instance by attributes 1 and 2 of blobVao; Build takes the offsets and stride from
// this struct.
struct BlobInstance {
  glm::vec4 centre;   // xyz on the ground, w opacity
  glm::vec4 ellipse;  // 2x2 matrix by columns
};

// DrawOverlay writes six of these per quad, so quad i starts at vertex 6 * i.
struct OverlayVertex {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec4 outline;
};

// Positions are already transformed on the CPU, so labels with different transforms can share one
// draw call.
struct LabelVertex {
  glm::vec3 position;  // world
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec4 outline;
};

// Consecutive label quads on one atlas page: one draw call.
struct LabelRun {
  GLuint texture;
  std::size_t first;  // vertex
  std::size_t count;
};

// The model matrix is kept beside the instance data because Collect still needs it for culling,
// level choice and shadows.
struct QueuedItem {
  glm::mat4 model;
  MeshInstance instance;
  bool transparent;
  bool castShadow;
};

// Level i + 1 takes over from level i when an item's projected diameter falls below
// kLevelPixels[i]: a software rasteriser pays for every vertex, and small props need few.
constexpr float kLevelPixels[] = {110.0f, 36.0f};
// One more than the thresholds in kLevelPixels. Raising it alone would let PickLevel read past
// that array.
constexpr std::size_t kMaxLevels = 3;
constexpr int kWarmInstances = 64;  // per mesh and level in WarmPipelines

struct MeshLevel {
  GpuMesh gpu;
  long long triangles = 0;
};

// One entry of Impl::meshes, named by a MeshId's index. Removing a mesh leaves the entry in place,
// marked not alive, so the indices of other meshes stay valid. The bounds come from the finest
// level and serve for the coarser ones too.
struct MeshSlot {
  std::vector<MeshLevel> levels;  // finest first
  MeshOptions options;
  glm::vec3 localCentre{0.0f};  // centre of the mesh's bounding box
  glm::vec3 halfExtents{0.5f};  // of the bounding box
  float radius = 0.0f;          // of the bounding sphere around localCentre
  bool alive = false;
  bool builtin = false;
  std::uint32_t generation = 0;  // bumped when the mesh is removed
  std::vector<QueuedItem> queue;  // this frame's items
  std::array<std::vector<MeshInstance>, kMaxLevels> visible;  // this frame's opaque ones per level
};

// A run of neighbouring instances of one mesh at one level, drawn together by DrawGroup.
struct Group {
  std::uint32_t mesh;
  std::size_t level;
  std::size_t first;  // index into the instance staging buffer
  int count;
  float farthest;     // transparent groups: depth of the farthest instance
};

// What is left of a frame once its scene is drawn.
struct PostPass {
  glm::ivec2 size{0};
  GLuint target = 0;  // framebuffer
  bool msaa = false;
  bool fxaa = false;
};

struct TransparentInstance {
  float depth;
  std::size_t level;
  MeshInstance instance;
};

// With three levels, 150 pixels gives level 0, 60 gives 1 and 20 gives 2. Exactly 110 stays at
// level 0, and a mesh with a single level gets 0 at whatever size.
std::size_t PickLevel(std::size_t levels, float pixels) {
  std::size_t level = 0;
  while (level + 1 < levels && pixels < kLevelPixels[level]) ++level;
  return level;
}

// Squares each channel: 0.5 becomes 0.25 while 0 and 1 stay. SetMeshUniforms applies it to the
// light and ambient colours but passes the fog colour unchanged.
glm::vec3 Square(const glm::vec3& c) { return c * c; }

// The length of the longest axis column. Scaling a bounding radius by it covers an unevenly scaled
// mesh: scales of 1, 3 and 2 give 3. Taking the maximum of the squares first needs just one square
// root.
float MaxAxisScale(const glm::mat4& m) {
  return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                             glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// The soft shadow ellipse of an item on the ground; false when it casts none.
bool MakeBlob(const glm::mat4& m, const MeshSlot& slot, const BlobShadows& s, BlobInstance& out) {
  const glm::vec3 centre = glm::vec3(m * glm::vec4(slot.localCentre, 1.0f));
  // Written as a negated comparison so that a NaN height is rejected too.
  if (!(centre.y >= s.groundHeight)) return false;
  const glm::vec3 ax = glm::vec3(m[0]) * slot.halfExtents.x;
  const glm::vec3 ay = glm::vec3(m[1]) * slot.halfExtents.y;
  const glm::vec3 az = glm::vec3(m[2]) * slot.halfExtents.z;
  // Half the height of the rotated box in world space: the vertical parts of its three half axes,
  // added up.
  const float halfHeight = std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y);
  const float height = std::max(centre.y - halfHeight - s.groundHeight, 0.0f);
  // The gap under the item as a share of the fade height. A fade height of zero or less gives 1,
  // which means no shadow.
  const float rise = s.fadeHeight > 0.0f ? height / s.fadeHeight : 1.0f;
  if (rise >= 1.0f) return false;
  // The footprint's second moment in XZ; its square root maps the unit disc onto an ellipse
  // as wide as the footprint along each direction.
  const float a = ax.x * ax.x + ay.x * ay.x + az.x * az.x;
  const float b = ax.x * ax.z + ay.x * ay.z + az.x * az.z;
  const float c = ax.z * ax.z + ay.z * ay.z + az.z * az.z;
  // Square root of the symmetric matrix (a b; b c) in closed form: add the root of its determinant
  // to the diagonal and divide by t. A box with half extents 2 and 1 along X and Z has a = 4, b =
  // 0, c = 1, so root = 2, t = 3, and the ellipse's half axes are 6 / 3 = 2 and 3 / 3 = 1. The max
  // guards against a slightly negative determinant from rounding.
  const float root = std::sqrt(std::max(a * c - b * b, 0.0f));
  const float t = std::sqrt(a + c + 2.0f * root);
  // A footprint shrunk to a point has no ellipse, and dividing by t would blow up.
  if (!(t > 1e-6f)) return false;
  // The shadow widens and fades as the item rises. Halfway up the fade height, rise is 0.5: the
  // ellipse is 1.3 times as wide and the opacity a quarter of its full value.
  const float scale = s.spread * (1.0f + 0.6f * rise) / t;
  // Lifted slightly off the ground so that the two surfaces do not fight over the depth test.
  out.centre = {centre.x, s.groundHeight + 0.02f, centre.z, s.opacity * (1.0f - rise) * (1.0f - rise)};
  out.ellipse = {(a + root) * scale, b * scale, b * scale, (c + root) * scale};
  return true;
}

// The source with `#define name` after its first line (the version).
std::string WithDefine(const char* source, const char* name) {
  std::string text = source;
  // GLSL wants the version directive ahead of other code, so the define cannot simply be put in
  // front. A source without a line break gets it at the end.
  const std::size_t line = text.find('\n');
  return text.insert(line == std::string::npos ? text.size() : line + 1, fmt::format("#define {}\n", name));
}

}  // namespace

// Everything the renderer owns. A new one is not ready: the public methods check that flag or find
// no mesh in it, and Init swaps in a built one.
struct Renderer::Impl {
  ShaderProgram meshProgram;     // meshes without stripes
  ShaderProgram stripedProgram;  // meshes with stripes
  // Lets DrawGroup skip a repeated Use. It is right only after SetMeshUniforms, because the sky,
  // shadow and label passes bind other programs without updating it.
  const ShaderProgram* meshInUse = nullptr;
  ShaderProgram blobProgram;
  ShaderProgram skyProgram;
  ShaderProgram labelProgram;
  ShaderProgram overlayProgram;
  ShaderProgram edgeProgram;

  std::vector<MeshSlot> meshes;
  MeshId builtins[kBuiltinMeshCount];

  GLuint instanceBuffer = 0;
  GLuint blobVao = 0, blobCornerBuffer = 0, blobBuffer = 0;
  GLuint emptyVao = 0;
  GLuint labelVao = 0, labelBuffer = 0;
  GLuint overlayVao = 0, overlayBuffer = 0;
  GLuint msaaFramebuffer = 0, msaaColor = 0, msaaDepth = 0;
  GLuint fxaaFramebuffer = 0, fxaaColor = 0, fxaaDepth = 0;  // the scene's picture for the edge filter
  glm::ivec2 fxaaSize{0};
  // Once set it stays set: unlike msaaFailed, nothing clears it, so the framebuffer is not tried
  // again for this Impl.
  bool fxaaFailed = false;
  glm::ivec2 msaaSize{0};
  int msaaSamples = 0;     // as asked for; the framebuffer may have fewer
  bool msaaFailed = false;  // the driver refused msaaSamples: stay without until that changes
  Texture white;
  // Pictures for WarmPipelines: a software rasteriser's shader variants depend on whether a
  // texture is mipmapped and whether its sides are powers of two.
  Texture warmPicture;     // 4 x 4, mipmapped
  Texture warmOddPicture;  // 5 x 3, mipmapped
  Texture warmOddPlain;    // 5 x 3, no mipmaps
  std::vector<std::pair<GLuint, int>> warmed;  // targets (framebuffer; samples, -1 for fxaa) drawn into

  TextCache text;
  OverlayBatch overlay;
  RenderSettings settings;
  CameraMath camera;
  std::vector<WorldLabel> labels;
  RenderStats stats;
  glm::ivec2 lastSize{0};
  bool warnedBadMesh = false;
  bool ready = false;

  // Drawing one frame behind (see SetPresenter).
  std::function<void()> presenter;
  bool pending = false;       // a frame drawn and not yet presented
  bool postIssued = false;    // its post pass is handed to the GL too
  // The post pass and its quads are kept as copies, since RenderFrame clears the overlay before
  // they are drawn and the caller then fills it for the next frame.
  PostPass pendingPost;
  std::vector<OverlayQuad> pendingQuads;
  GLsync sceneDrawn = nullptr;  // after the pending frame's scene
  GLsync frameDrawn = nullptr;  // with measureParts: after its post pass
  bool measureParts = false;
  // Kept outside stats because RenderFrame resets those; it is moved into the new frame's figures
  // there.
  double earlyPostMilliseconds = 0;  // the pending post pass, handed over before RenderFrame
  bool submitting = false;           // an item was submitted since the last RenderFrame
  std::chrono::steady_clock::time_point firstSubmit{};

  // Reused from frame to frame.
  std::vector<MeshInstance> staging;
  std::vector<Group> opaqueGroups;
  std::vector<Group> transparentGroups;
  std::vector<TransparentInstance> transparentScratch;
  std::vector<BlobInstance> blobs;
  std::vector<OverlayVertex> overlayVertices;
  std::vector<LabelVertex> labelVertices;
  std::vector<LabelRun> labelRuns;

  ~Impl() {
    // Without the context its objects are gone already (each wrapper checks for itself).
    if (!HasCurrentGlContext()) return;
    for (GLsync sync : {sceneDrawn, frameDrawn})
      if (sync != nullptr) glDeleteSync(sync);
    meshes.clear();
    white.Release();
    warmPicture.Release();
    warmOddPicture.Release();
    warmOddPlain.Release();
    const GLuint buffers[] = {instanceBuffer, blobCornerBuffer, blobBuffer, labelBuffer, overlayBuffer};
    for (GLuint buffer : buffers)
      if (buffer) glDeleteBuffers(1, &buffer);
    const GLuint arrays[] = {blobVao, emptyVao, labelVao, overlayVao};
    for (GLuint array : arrays)
      if (array) glDeleteVertexArrays(1, &array);
    ReleaseMsaa();
    ReleaseFxaa();
  }

  // Zeroed names and size make the next PrepareFxaa build from scratch. It also cleans up after a
  // failed attempt, when fxaaSize was not yet set.
  void ReleaseFxaa() {
    if (fxaaFramebuffer) glDeleteFramebuffers(1, &fxaaFramebuffer);
    if (fxaaColor) glDeleteTextures(1, &fxaaColor);
    if (fxaaDepth) glDeleteRenderbuffers(1, &fxaaDepth);
    fxaaFramebuffer = fxaaColor = fxaaDepth = 0;
    fxaaSize = {0, 0};
  }

  // The framebuffer the scene is drawn into for the edge filter, made or resized as needed;
  // false when the filter is off or the driver cannot make one (logged once).
  bool PrepareFxaa(glm::ivec2 size) {
    if (!settings.fxaa || fxaaFailed) {
      // Frees the memory when the setting is switched off. After a failure there is nothing left
      // to free.
      if (fxaaFramebuffer && !settings.fxaa) ReleaseFxaa();
      return false;
    }
    if (fxaaFramebuffer && fxaaSize == size) return true;
    ReleaseFxaa();
    glGenFramebuffers(1, &fxaaFramebuffer);
    glGenTextures(1, &fxaaColor);
    glGenRenderbuffers(1, &fxaaDepth);
    glBindTexture(GL_TEXTURE_2D, fxaaColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; without this the single-level texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Samples the filter takes beyond the border then repeat the edge pixel instead of wrapping to
    // the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, fxaaDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    // This binding is left in place, so RenderFrame reads the caller's framebuffer before it calls
    // here.
    glBindFramebuffer(GL_FRAMEBUFFER, fxaaFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fxaaColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fxaaDepth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      log::Warning(fmt::format("[RENDER] Cannot make the edge filter's framebuffer (status 0x{:x}); drawing without it",
                               status));
      ReleaseFxaa();
      fxaaFailed = true;
      return false;
    }
    fxaaSize = size;
    return true;
  }

  void ReleaseMsaa() {
    if (msaaFramebuffer) glDeleteFramebuffers(1, &msaaFramebuffer);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    msaaFramebuffer = msaaColor = msaaDepth = 0;
    msaaSize = {0, 0};
  }

  // The multisampled framebuffer the scene is drawn into, made or resized as needed; false
  // when anti-aliasing is off or the driver cannot make one (then it stays off, logged once).
  bool PrepareMsaa(glm::ivec2 size, int samples) {
    if (samples <= 1) {
      if (msaaFramebuffer) ReleaseMsaa();
      return false;
    }
    // Compares the count asked for, not the clamped one. If 16 is asked for and the driver offers
    // 8, msaaSamples stays 16 and the next frame still matches; comparing with 8 would rebuild the
    // framebuffer each frame.
    if (samples == msaaSamples) {
      if (msaaFailed) return false;
      if (msaaFramebuffer && msaaSize == size) return true;
    }
    ReleaseMsaa();
    // A new count clears an earlier failure, so changing the setting gives the driver another try.
    msaaSamples = samples;
    msaaFailed = false;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(samples, static_cast<int>(maxSamples));
    if (samples <= 1) {
      // Remembered without a log line: the driver offers no multisampling at all, so there is
      // nothing to attempt.
      msaaFailed = true;
      return false;
    }
    glGenFramebuffers(1, &msaaFramebuffer);
    glGenRenderbuffers(1, &msaaColor);
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    // Colour and depth need the same sample count and size, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      log::Warning(fmt::format("[RENDER] Cannot make a {}-sample framebuffer (status 0x{:x}); drawing without anti-aliasing",
                               samples, status));
      ReleaseMsaa();
      msaaFailed = true;
      return false;
    }
    msaaSize = size;
    return true;
  }

  // Turns an id into its mesh, or null when the index is out of range, the mesh was removed, or
  // the slot now holds a newer one. The pointer is good until Add grows the vector, so use it at
  // once and do not store it.
  MeshSlot* Slot(MeshId id) {
    if (!id.IsValid() || id.index >= meshes.size()) return nullptr;
    MeshSlot& slot = meshes[id.index];
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
  }

  // Needs at least one level, which both AddMesh overloads ensure; levels past kMaxLevels are
  // ignored. Takes the first dead slot, or appends one.
  MeshId Add(const std::vector<MeshData>& levels, const MeshOptions& options) {
    MeshSlot slot;
    for (std::size_t i = 0; i < levels.size() && i < kMaxLevels; ++i) {
      MeshLevel level;
      level.gpu.Upload(levels[i]);
      level.triangles = static_cast<long long>(levels[i].TriangleCount());
      slot.levels.push_back(std::move(level));
    }
    const MeshData& data = levels.front();
    slot.options = options;
    glm::vec3 low(0.0f), high(0.0f);
    // Starts from a real vertex, not the origin, so a mesh modelled away from the origin still
    // gets a tight box.
    if (!data.vertices.empty()) low = high = data.vertices.front().position;
    for (const Vertex& v : data.vertices) {
      low = glm::min(low, v.position);
      high = glm::max(high, v.position);
    }
    // Corners (0, 0, 0) and (2, 4, 0) give the centre (1, 2, 0) and half extents (1, 2, 0). With a
    // vertex on a corner, the radius below is the square root of 5, about 2.24.
    slot.localCentre = (low + high) * 0.5f;
    slot.halfExtents = (high - low) * 0.5f;
    for (const Vertex& v : data.vertices) slot.radius = std::max(slot.radius, glm::length(v.position - slot.localCentre));
    slot.alive = true;
    // Reuse a freed slot so ids stay small.
    for (std::uint32_t i = 0; i < meshes.size(); ++i) {
      if (!meshes[i].alive) {
        // The slot's count survives reuse, which is how stale ids are told apart. Removing mesh
        // {5, 0} raises the count to 1, the next mesh there gets {5, 1}, and Slot then refuses {5,
        // 0}.
        slot.generation = meshes[i].generation;
        meshes[i] = std::move(slot);
        return MeshId{i, meshes[i].generation};
      }
    }
    meshes.push_back(std::move(slot));
    return MeshId{static_cast<std::uint32_t>(meshes.size() - 1), 0};
  }

  // Makes the GL objects in turn and stops at the first failure. Init calls it on a fresh Impl, so
  // a half-built one is thrown away whole.
  Status Build() {
    if (auto s = meshProgram.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment); !s) return s;
    // The striped program is the same fragment source with one define, so a change to that shader
    // reaches both programs.
    const std::string striped = WithDefine(shaders::kMeshFragment, "STRIPES");
    if (auto s = stripedProgram.Build("striped mesh", shaders::kMeshVertex, striped.c_str()); !s) return s;
    if (auto s = blobProgram.Build("blob shadow", shaders::kBlobVertex, shaders::kBlobFragment); !s) return s;
    if (auto s = skyProgram.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment); !s) return s;
    if (auto s = labelProgram.Build("label", shaders::kLabelVertex, shaders::kLabelFragment); !s) return s;
    if (auto s = overlayProgram.Build("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment); !s) return s;
    if (auto s = edgeProgram.Build("edge filter", shaders::kEdgeFilterVertex, shaders::kEdgeFilterFragment); !s) return s;

    for (int i = 0; i < kBuiltinMeshCount; ++i) {
      const auto kind = static_cast<BuiltinMesh>(i);
      MeshOptions options;
      if (kind == BuiltinMesh::Funnel) {
        options.doubleSided = true;
        options.stripes = 0.4f;
      }
      builtins[i] = Add(MakeBuiltinMeshLevels(kind), options);
      // Marks it so that RemoveMesh leaves it alone; the ids in builtins have to stay valid.
      meshes[builtins[i].index].builtin = true;
    }

    glGenBuffers(1, &instanceBuffer);

    // The square around the unit disc, in triangle strip order, which BlobInstance's ellipse
    // matrix maps onto the ground.
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    glGenVertexArrays(1, &blobVao);
    glGenBuffers(1, &blobCornerBuffer);
    glGenBuffers(1, &blobBuffer);
    glBindVertexArray(blobVao);
    glBindBuffer(GL_ARRAY_BUFFER, blobCornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, blobBuffer);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BlobInstance), Offset(offsetof(BlobInstance, centre)));
    // Advances once per instance instead of once per vertex; attribute 0 keeps the default, so the
    // four corners repeat for each shadow.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BlobInstance), Offset(offsetof(BlobInstance, ellipse)));
    glVertexAttribDivisor(2, 1);

    // A core profile context refuses to draw without a vertex array bound, even when no attributes
    // are read. The sky and the edge filter use this one.
    glGenVertexArrays(1, &emptyVao);

    glGenVertexArrays(1, &labelVao);
    glGenBuffers(1, &labelBuffer);
    glBindVertexArray(labelVao);
    glBindBuffer(GL_ARRAY_BUFFER, labelBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LabelVertex), Offset(offsetof(LabelVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(LabelVertex), Offset(offsetof(LabelVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(LabelVertex), Offset(offsetof(LabelVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(LabelVertex), Offset(offsetof(LabelVertex, outline)));

    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayBuffer);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, outline)));
    glBindVertexArray(0);

    const std::uint8_t opaqueWhite[4] = {255, 255, 255, 255};
    // Bound for overlay quads without a texture, so that plain colour goes through the same shader
    // as pictures.
    if (auto s = white.Create(1, 1, opaqueWhite, TextureKind::Rgba, false); !s) return s;
    const std::uint8_t clearPixels[4 * 4 * 4] = {};
    if (auto s = warmPicture.Create(4, 4, clearPixels, TextureKind::Rgba, true); !s) return s;
    if (auto s = warmOddPicture.Create(5, 3, clearPixels, TextureKind::Rgba, true); !s) return s;
    if (auto s = warmOddPlain.Create(5, 3, clearPixels, TextureKind::Rgba, false); !s) return s;

    // The GL calls above do not report failure themselves; this one check at the end catches an
    // error raised by them.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
      return Status::Failure(fmt::format("[RENDER] OpenGL error 0x{:x} while setting up the renderer", error));
    }
    return Status::Ok();
  }

  // Fog as the shaders read it: start and the reciprocal of its length; none when off.
  glm::vec2 FogUniform() const {
    // A zero reciprocal makes the fog amount zero at whatever distance, so the shaders need no
    // switch for fog.
    if (!settings.fog.enabled) return {1e30f, 0.0f};
    // Fog from 20 to 60 gives (20, 0.025). The minimum length avoids a division by zero when end
    // is not beyond start.
    return {settings.fog.start, 1.0f / std::max(settings.fog.end - settings.fog.start, 1e-3f)};
  }

  // How far the camera sees: its far clip, or the fog's end when that is nearer (past it
  // everything is the fog's colour, so nothing there needs drawing).
  float FarDistance() const {
    float far = camera.farClip;
    // A far clip of 500 with fog ending at 60 gives 60. A fog end at or before the near plane is
    // ignored, as it would leave no depth range to draw.
    if (settings.fog.enabled && settings.fog.end > camera.nearClip) far = std::min(far, settings.fog.end);
    return far;
  }

  // The camera drawn from: the caller's, with the far plane at FarDistance.
  CameraMath DrawCamera() const {
    CameraMath view = camera;
    // Kept just past the near plane, since equal planes would make the projection divide by zero.
    view.farClip = std::max(FarDistance(), camera.nearClip * 1.001f);
    return view;
  }

  // Turns the queued items into groups over one shared staging array and empties the queues. It
  // makes no GL calls, so RenderFrame can run it while the previous frame is still being
  // rasterised. Each item gets its shadow test, then culling, then a level of detail.
  void Collect(const CameraMath& view) {
    staging.clear();
    opaqueGroups.clear();
    transparentGroups.clear();
    blobs.clear();
    const auto planes = view.FrustumPlanes();
    // Fog grows with the distance from the eye, not the depth: a sphere wholly beyond the far
    // distance is culled even where the far plane (a plane) would keep its corner of view.
    const float far = view.farClip;
    const glm::vec3 eye = camera.position;
    const glm::vec3 forward = camera.Forward();
    const bool shadows = settings.shadows.enabled;
    // Pixels covered by one world unit at distance one.
    const float pixelsPerUnit = camera.pixelSize.y / (2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
    // Items around or behind the eye can have a depth of zero or less; dividing by at least this
    // much gives them a large size and the finest level.
    const float nearest = std::max(camera.nearClip, 1e-3f);

    // Opaque instances first, mesh by mesh and level by level; transparent ones gathered per
    // mesh and sorted far to near.
    std::vector<std::pair<std::uint32_t, std::vector<TransparentInstance>>> transparent;
    for (std::uint32_t index = 0; index < meshes.size(); ++index) {
      MeshSlot& slot = meshes[index];
      if (!slot.alive || slot.queue.empty()) continue;
      for (auto& level : slot.visible) level.clear();
      transparentScratch.clear();
      for (const QueuedItem& item : slot.queue) {
        const glm::mat4& m = item.model;
        // Tested before the item itself is culled, because a mesh outside the view can still drop
        // a shadow inside it.
        if (shadows && item.castShadow) {
          BlobInstance blob;
          if (MakeBlob(m, slot, settings.shadows, blob)) {
            const float reach = std::max(glm::length(glm::vec2(blob.ellipse.x, blob.ellipse.y)),
                                         glm::length(glm::vec2(blob.ellipse.z, blob.ellipse.w)));
            if (SphereInFrustum(planes, glm::vec3(blob.centre), reach) &&
                glm::distance(glm::vec3(blob.centre), eye) - reach <= far) {
              blobs.push_back(blob);
            }
          }
        }
        const glm::vec3 centre = glm::vec3(m * glm::vec4(slot.localCentre, 1.0f));
        const float radius = slot.radius * MaxAxisScale(m);
        // Subtracting the radius tests the sphere's nearest point, so an item that straddles the
        // far distance is kept.
        if (!SphereInFrustum(planes, centre, radius) || glm::distance(centre, eye) - radius > far) {
          ++stats.culled;
          continue;
        }
        // Depth along the view direction, not the straight distance; it drives both the level
        // choice and the sorting.
        const float depth = glm::dot(centre - eye, forward);
        const std::size_t level =
            PickLevel(slot.levels.size(), 2.0f * radius * pixelsPerUnit / std::max(depth, nearest));
        if (item.transparent) {
          transparentScratch.push_back({depth, level, item.instance});
        } else {
          slot.visible[level].push_back(item.instance);
        }
      }
      for (std::size_t level = 0; level < slot.levels.size(); ++level) {
        const auto& visible = slot.visible[level];
        if (visible.empty()) continue;
        // The group's start is read before its instances are appended. Three instances at level 0
        // and then two at level 1 give groups starting at 0 and 3.
        opaqueGroups.push_back({index, level, staging.size(), static_cast<int>(visible.size()), 0.0f});
        staging.insert(staging.end(), visible.begin(), visible.end());
      }
      if (!transparentScratch.empty()) transparent.emplace_back(index, transparentScratch);
      // Emptied here so that the items are not drawn again next frame; the vector keeps its
      // memory.
      slot.queue.clear();
    }
    for (auto& [index, items] : transparent) {
      // Stable, so items at equal depth keep their submission order and do not swap places from
      // frame to frame.
      std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.depth > b.depth; });
      // Runs of one level keep the far-to-near order inside the mesh.
      for (std::size_t i = 0; i < items.size();) {
        // Extends j over neighbours of the same level. Sorted levels 0, 0, 1, 0 become three
        // groups; merging the two runs of level 0 would break the depth order.
        std::size_t j = i;
        const std::size_t first = staging.size();
        while (j < items.size() && items[j].level == items[i].level) staging.push_back(items[j++].instance);
        transparentGroups.push_back({index, items[i].level, first, static_cast<int>(j - i), items[i].depth});
        i = j;
      }
    }
    // Groups are ordered whole, by their farthest instance. That is the run's first one, since the
    // items were sorted far to near.
    std::stable_sort(transparentGroups.begin(), transparentGroups.end(),
                     [](const Group& a, const Group& b) { return a.farthest > b.farthest; });
  }

  // Both mesh programs' shared uniforms; the plain one is left in use.
  void SetMeshUniforms(const glm::mat4& viewProjection) {
    // The shaders get the direction towards the light, hence the minus. A zero direction is
    // replaced by straight down, because normalising it would give NaN.
    const glm::vec3 towardsLight = -glm::normalize(glm::length(settings.light.direction) > 0.0f
                                                       ? settings.light.direction
                                                       : glm::vec3(0.0f, -1.0f, 0.0f));
    // The plain program comes last so that it is the one left bound, matching meshInUse below.
    for (ShaderProgram* program : {&stripedProgram, &meshProgram}) {
      program->Use();
      program->Set("uViewProjection", viewProjection);
      program->Set("uLightDirection", towardsLight);
      program->Set("uLightColor", Square(settings.light.color) * settings.light.intensity);
      program->Set("uSkyAmbient", Square(settings.ambient.skyColor));
      program->Set("uGroundAmbient", Square(settings.ambient.groundColor));
      program->Set("uCameraPosition", camera.position);
      program->Set("uFogColor", settings.fog.color);
      program->Set("uFog", FogUniform());
    }
    meshInUse = &meshProgram;
  }

  // Draws one group, choosing program and culling from the mesh's options at this moment. The
  // staging array must already be in instanceBuffer and SetMeshUniforms must have run since
  // another program was bound.
  void DrawGroup(const Group& group, bool transparent) {
    const MeshSlot& slot = meshes[group.mesh];
    const MeshLevel& level = slot.levels[group.level];
    const MeshOptions& o = slot.options;
    const ShaderProgram* program = o.stripes > 0.0f ? &stripedProgram : &meshProgram;
    if (program != meshInUse) {
      program->Use();
      meshInUse = program;
    }
    // Stripes vary from mesh to mesh, so they are set per group, once the striped program is in
    // use.
    if (program == &stripedProgram) stripedProgram.Set("uStripes", glm::vec3(o.stripes, o.stripeCount, o.stripeTwist));
    // The group's start is given as a byte offset for the instance attributes, since OpenGL 3.3
    // has no draw call that takes a first instance.
    level.gpu.Bind(instanceBuffer, group.first * sizeof(MeshInstance));
    if (o.doubleSided && transparent) {
      // Inner faces first, then the outer ones over them.
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      level.gpu.DrawInstances(group.count);
      glCullFace(GL_BACK);
      level.gpu.DrawInstances(group.count);
      stats.drawCalls += 2;
      stats.triangles += 2 * level.triangles * group.count;
    } else {
      // Set for each group, because the passes in between turn culling off and a two-sided
      // transparent group changes which face is culled.
      if (o.doubleSided) glDisable(GL_CULL_FACE); else glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      level.gpu.DrawInstances(group.count);
      ++stats.drawCalls;
      stats.triangles += level.triangles * group.count;
    }
    stats.instances += group.count;
  }

  void DrawSky() {
    // Without a gradient the clear colour, which is the horizon's, stays as the background.
    if (!settings.sky.gradient) return;
    skyProgram.Use();
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    // The right and up vectors are scaled to half the view's width and height at distance one, so
    // forward plus a share of each points through a pixel. At 60 degrees and 16:9 the factors are
    // about 1.03 and 0.58.
    skyProgram.Set("uRight", camera.Right() * tanHalf * camera.Aspect());
    skyProgram.Set("uUp", camera.Up() * tanHalf);
    skyProgram.Set("uForward", camera.Forward());
    skyProgram.Set("uZenith", settings.sky.zenithColor);
    skyProgram.Set("uHorizon", settings.sky.horizonColor);
    glDisable(GL_CULL_FACE);
    // The depth buffer was cleared to 1, and the default test would reject a sky lying exactly at
    // that depth. Drawing after the opaque meshes spares the pixels they cover.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthFunc(GL_LESS);
  }

  void DrawBlobs(const glm::mat4& viewProjection) {
    if (blobs.empty()) return;
    blobProgram.Use();
    blobProgram.Set("uViewProjection", viewProjection);
    blobProgram.Set("uShadowColor", settings.shadows.color);
    blobProgram.Set("uCameraPosition", camera.position);
    blobProgram.Set("uFog", FogUniform());
    glBindBuffer(GL_ARRAY_BUFFER, blobBuffer);
    // Replaces the buffer's whole store, so the driver need not wait for an earlier draw that
    // still reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs.size() * sizeof(BlobInstance)), blobs.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the shadow towards the viewer in depth, which together with its small
    // lift keeps it on top of the ground.
    glPolygonOffset(-1.0f, -2.0f);
    glBindVertexArray(blobVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(blobs.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats.drawCalls;
    stats.shadowBlobs = static_cast<int>(blobs.size());
  }

  // Every label's glyphs as quads on the atlas, outlines before fills within a label, in one
  // buffer: a draw call per run of one atlas page (usually one for all labels). Labels wholly
  // beyond the far distance are skipped.
  void DrawLabels(const glm::mat4& viewProjection, float far) {
    if (labels.empty()) return;
    labelVertices.clear();
    labelRuns.clear();
    auto emit = [&](const glm::mat4& m, const TextGlyph& g, glm::vec2 topLeft, float unit, const glm::vec4& color,
                    const glm::vec4& outline) {
      const float left = topLeft.x + static_cast<float>(g.min.x) * unit;
      const float right = topLeft.x + static_cast<float>(g.max.x) * unit;
      // Glyph boxes count pixels downwards from the top of the text while the label's own Y axis
      // points up, so Y is subtracted.
      const float high = topLeft.y - static_cast<float>(g.min.y) * unit;
      const float low = topLeft.y - static_cast<float>(g.max.y) * unit;
      const glm::vec3 corners[4] = {glm::vec3(m * glm::vec4(left, low, 0.0f, 1.0f)),
                                    glm::vec3(m * glm::vec4(right, low, 0.0f, 1.0f)),
                                    glm::vec3(m * glm::vec4(right, high, 0.0f, 1.0f)),
                                    glm::vec3(m * glm::vec4(left, high, 0.0f, 1.0f))};
      const glm::vec2 uvs[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
      const GLuint texture = g.texture->GlName();
      // Starts a new run when the atlas page changes. Glyphs are not regrouped by page, because
      // that would change the order in which they blend.
      if (labelRuns.empty() || labelRuns.back().texture != texture) {
        labelRuns.push_back({texture, labelVertices.size(), 0});
      }
      for (int i : {0, 1, 2, 0, 2, 3}) {
        const auto c = static_cast<std::size_t>(i);
        labelVertices.push_back({corners[c], uvs[c], color, outline});
      }
      labelRuns.back().count += 6;
    };
    for (const WorldLabel& label : labels) {
      const TextLayout* layout = text.Lay(label.text, label.style, 0, HorizontalPart(label.alignment), true);
      // Skips text that could not be laid out, and keeps the division below from meeting a zero
      // line height.
      if (!layout || layout->lineHeight <= 0) continue;
      // World units per layout pixel: a line height of 0.5 over 50 pixels gives 0.01.
      const float unit = label.lineHeight / static_cast<float>(layout->lineHeight);
      const glm::vec2 size = glm::vec2(layout->size) * unit;
      const float anchorX = 0.5f * static_cast<float>(HorizontalPart(label.alignment));
      const float anchorY = 1.0f - 0.5f * static_cast<float>(VerticalPart(label.alignment));
      // Places the text around the label's origin. With both alignment parts 1 and a size of 4 x
      // 1, the top left corner is (-2, 0.5), so the text is centred; with both 0 it starts at the
      // origin and hangs below it.
      const glm::vec2 topLeft(-anchorX * size.x, (1.0f - anchorY) * size.y);
      const glm::vec3 centre(label.transform * glm::vec4(topLeft.x + 0.5f * size.x, topLeft.y - 0.5f * size.y, 0.0f, 1.0f));
      // A distance test on the circle around the text. There is no frustum test here; labels off
      // to the side are left for the GL to clip.
      if (glm::distance(centre, camera.position) - 0.5f * glm::length(size) * MaxAxisScale(label.transform) > far) {
        continue;
      }
      const TextStyle& style = label.style;
      const bool outlined = style.outlineWidth > 0 && style.outlineColor.a > 0.0f;
      if (outlined) {
        // The first pass draws outlines with an invisible fill. The fills follow for the whole
        // label, so one letter's outline cannot cover its neighbour.
        const glm::vec4 clearFill(style.color.r, style.color.g, style.color.b, 0.0f);
        for (const TextGlyph& g : layout->glyphs) emit(label.transform, g, topLeft, unit, clearFill, style.outlineColor);
      }
      for (const TextGlyph& g : layout->glyphs) emit(label.transform, g, topLeft, unit, style.color, glm::vec4(0.0f));
      ++stats.labels;
    }
    if (labelVertices.empty()) return;
    // After the Lay calls above, which can bring in new glyphs, and before the draws that sample
    // them.
    text.FlushAtlas();
    labelProgram.Use();
    labelProgram.Set("uViewProjection", viewProjection);
    labelProgram.Set("uCameraPosition", camera.position);
    labelProgram.Set("uFogColor", settings.fog.color);
    labelProgram.Set("uFog", FogUniform());
    labelProgram.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(labelVao);
    glBindBuffer(GL_ARRAY_BUFFER, labelBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(labelVertices.size() * sizeof(LabelVertex)),
                 labelVertices.data(), GL_STREAM_DRAW);
    for (const LabelRun& run : labelRuns) {
      glBindTexture(GL_TEXTURE_2D, run.texture);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
      ++stats.drawCalls;
    }
  }

  // Everything collected, into the target (through the multisampled framebuffer with msaa).
  void DrawPasses(const glm::mat4& viewProjection, float far, glm::ivec2 size, GLuint targetFramebuffer, bool msaa,
                  bool fxaa) {
    // The scene and post passes back to back, as the warm-up needs them; RenderFrame calls the two
    // halves itself so that it can delay the second.
    DrawScene(viewProjection, far, size, targetFramebuffer, msaa, fxaa);
    DrawPost({size, targetFramebuffer, msaa, fxaa}, overlay.Quads());
  }

  // The meshes, sky, shadows and labels: into the target, or the multisampled or edge filter's
  // framebuffer.
  void DrawScene(const glm::mat4& viewProjection, float far, glm::ivec2 size, GLuint targetFramebuffer, bool msaa,
                 bool fxaa) {
    glBindFramebuffer(GL_FRAMEBUFFER, fxaa ? fxaaFramebuffer : msaa ? msaaFramebuffer : targetFramebuffer);
    glViewport(0, 0, size.x, size.y);
    const glm::vec3 clear = settings.sky.horizonColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // glClear obeys the depth mask, and the blended passes leave it off, so it has to be on again
    // before clearing.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Left-handed world, OpenGL window space: outward faces wind clockwise on screen.
    glFrontFace(GL_CW);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Opaque and transparent groups index into this one upload, so staging must not change between
    // Collect and the last DrawGroup.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size() * sizeof(MeshInstance)), staging.data(),
                 GL_STREAM_DRAW);

    SetMeshUniforms(viewProjection);
    for (const Group& group : opaqueGroups) DrawGroup(group, false);

    DrawSky();

    glEnable(GL_BLEND);
    // Expects colours already multiplied by their alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still tested against the opaque ones but do not write depth, so they
    // cannot cut holes into each other.
    glDepthMask(GL_FALSE);
    DrawBlobs(viewProjection);
    DrawLabels(viewProjection, far);
    if (!transparentGroups.empty()) {
      // Needed again: the passes since the opaque groups may have bound other programs, which
      // would leave meshInUse wrong.
      SetMeshUniforms(viewProjection);
      for (const Group& group : transparentGroups) DrawGroup(group, true);
    }
  }

  // After the scene: its resolve or edge filter into the target, then the overlay's quads.
  void DrawPost(const PostPass& post, const std::vector<OverlayQuad>& quads) {
    const glm::ivec2 size = post.size;
    glBindFramebuffer(GL_FRAMEBUFFER, post.target);
    glViewport(0, 0, size.x, size.y);
    if (post.msaa) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, post.target);
      // A multisample resolve requires source and destination rectangles of the same size, hence
      // the same numbers twice.
      glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, post.target);
    }
    if (post.fxaa) DrawEdgeFilter(size, post.target);
    DrawOverlay(size, quads);
  }

  // The pending frame's post pass, into the GL without waiting for it to be drawn.
  void IssuePost() {
    // The fence answers only whether the scene is drawn, and that question ends once the post pass
    // is handed over.
    DeleteSync(sceneDrawn);
    DrawPost(pendingPost, pendingQuads);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    pendingQuads.clear();
    // A fence just for measuring: it makes Finish wait, which would otherwise be left to the
    // presenter.
    if (measureParts) frameDrawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Sends the commands off now, so that drawing starts while the CPU goes on with other work.
    glFlush();
    postIssued = true;
  }

  static void DeleteSync(GLsync& sync) {
    if (sync != nullptr) glDeleteSync(sync);
    sync = nullptr;
  }

  // The pending frame's last steps, then the presenter.
  void Finish() {
    if (!pending) return;
    // Cleared before the presenter runs, so that a presenter which calls FinishFrame returns at
    // once instead of presenting twice.
    pending = false;
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point start) {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    auto start = Clock::now();
    if (!postIssued) {
      IssuePost();
      stats.postMilliseconds += since(start);
      start = Clock::now();
    }
    if (frameDrawn != nullptr) {
      constexpr GLuint64 kSecond = 1000000000ull;
      // Waits one second at most, so a stalled driver delays the frame but does not hang the
      // program.
      glClientWaitSync(frameDrawn, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
      DeleteSync(frameDrawn);
      stats.waitMilliseconds += since(start);
      start = Clock::now();
    }
    if (presenter) presenter();
    stats.presentMilliseconds += since(start);
  }

  void DrawEdgeFilter(glm::ivec2 size, GLuint targetFramebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    edgeProgram.Use();
    edgeProgram.Set("uScene", 0);
    // The size of one pixel in texture coordinates, the step to a neighbour: 1 / 1920 across for a
    // picture 1920 wide.
    edgeProgram.Set("uTexel", glm::vec2(1.0f) / glm::vec2(size));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fxaaColor);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glEnable(GL_DEPTH_TEST);
    // Blending goes back on for the overlay quads that DrawPost draws next.
    glEnable(GL_BLEND);
  }

  // A software rasteriser (llvmpipe) compiles a shader variant the first time a program is
  // drawn with a new set of states, textures' sampling or target: 20 to 100 ms each, a visible
  // stall when it falls on the first wall label or the first dialog. So the first frame drawn
  // into a target (and again when anti-aliasing changes) first draws one of everything: every
  // mesh at every level of detail opaque and transparent, the sky, a shadow, a label, and
  // overlay quads of plain colour, text and a mipmapped picture. The frame then clears.
  std::pair<GLuint, int> WarmKey(GLuint targetFramebuffer, bool msaa, bool fxaa) const {
    // The edge filter gets -1 to keep it apart from plain drawing, which is 0; multisampling uses
    // the count asked for. The size is left out, so resizing does not warm up again.
    return {targetFramebuffer, fxaa ? -1 : msaa ? msaaSamples : 0};
  }
  bool IsWarm(GLuint targetFramebuffer, bool msaa, bool fxaa) const {
    return std::find(warmed.begin(), warmed.end(), WarmKey(targetFramebuffer, msaa, fxaa)) != warmed.end();
  }
  void WarmPipelines(const CameraMath& view, const glm::mat4& viewProjection, glm::ivec2 size, GLuint targetFramebuffer,
                     bool msaa, bool fxaa) {
    if (IsWarm(targetFramebuffer, msaa, fxaa)) return;
    warmed.push_back(WarmKey(targetFramebuffer, msaa, fxaa));
    // Overwrites the same lists that Collect fills, so it has to run before Collect. The caller's
    // labels and overlay quads are set aside below and put back at the end.
    staging.clear();
    opaqueGroups.clear();
    transparentGroups.clear();
    blobs.clear();
    // A speck in front of the camera, a few pixels across, so that every stage of the
    // rasteriser gets pixels to work on.
    const glm::vec3 at = view.position + view.Forward() * (view.nearClip + 1.0f);
    const glm::mat4 speck = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(0.02f));
    // Many of them, past the start of the instance buffer, as a real group would be.
    for (int i = 0; i < kWarmInstances + 1; ++i) staging.push_back(MeshInstance::From(speck, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f)));
    blobs.push_back({glm::vec4(at, 0.5f), glm::vec4(0.02f, 0.0f, 0.0f, 0.02f)});
    std::vector<WorldLabel> realLabels = std::move(labels);
    labels.clear();
    WorldLabel label;
    label.text = "0";
    label.transform = speck;
    labels.push_back(label);
    const std::vector<OverlayQuad> realQuads = overlay.Quads();
    overlay.Clear();
    // Plain colour, then each kind of picture, then outlined text: the texture changes between
    // them split them into separate draw calls.
    overlay.DrawQuad({0.0f, 0.0f, 8.0f, 8.0f}, glm::vec4(0.5f));
    for (const Texture* picture : {&warmPicture, &warmOddPicture, &warmOddPlain}) {
      overlay.DrawQuad({0.0f, 0.0f, 8.0f, 8.0f}, glm::vec4(0.5f), picture);
    }
    TextStyle outlined;
    outlined.pixelSize = 8;
    outlined.outlineWidth = 1;
    overlay.DrawText("0", outlined, {0.0f, 0.0f, 8.0f, 8.0f});
    // Each mesh as its options have it, then the single-sided ones two-sided (options may
    // change while the game runs).
    for (const bool flip : {false, true}) {
      for (std::uint32_t index = 0; index < meshes.size(); ++index) {
        MeshSlot& slot = meshes[index];
        // The second round skips meshes that are already two-sided. Its groups then hold just the
        // ones flipped here, which is what lets the loop after DrawPasses reset them safely by
        // group.
        if (!slot.alive || (flip && slot.options.doubleSided)) continue;
        if (flip) slot.options.doubleSided = true;
        for (std::size_t level = 0; level < slot.levels.size(); ++level) {
          // Starts at instance 1 and covers 64, which is why 65 were staged.
          opaqueGroups.push_back({index, level, 1, kWarmInstances, 0.0f});
          transparentGroups.push_back({index, level, 1, kWarmInstances, 0.0f});
        }
      }
      DrawPasses(viewProjection, view.farClip, size, targetFramebuffer, msaa, fxaa);
      if (flip) {
        for (const Group& group : opaqueGroups) meshes[group.mesh].options.doubleSided = false;
      }
      opaqueGroups.clear();
      transparentGroups.clear();
    }
    overlay.Clear();
    for (const OverlayQuad& quad : realQuads) overlay.Add(quad);
    labels = std::move(realLabels);
    // Drops the warm-up's draw calls and triangles, so they do not count towards the real frame.
    stats = {};
  }

  void DrawOverlay(glm::ivec2 size, const std::vector<OverlayQuad>& quads) {
    if (quads.empty()) return;
    text.FlushAtlas();
    overlayVertices.clear();
    for (const OverlayQuad& q : quads) {
      // Texture corners in the same order as the quad's corners; the index list below splits the
      // quad along the diagonal from 0 to 2.
      const glm::vec2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
      const int order[6] = {0, 1, 2, 0, 2, 3};
      for (int i : order) {
        const auto corner = static_cast<std::size_t>(i);
        overlayVertices.push_back({q.corners[corner], uv[corner], q.color, q.outlineColor});
      }
    }
    overlayProgram.Use();
    overlayProgram.Set("uScreenSize", glm::vec2(size));
    overlayProgram.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    // The overlay lies over the scene whatever its depth; later quads cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVertices.size() * sizeof(OverlayVertex)),
                 overlayVertices.data(), GL_STREAM_DRAW);
    // Consecutive quads on the same texture go in one call.
    std::size_t start = 0;
    // Matches neither 0 nor 1, so the first run sets the uniform.
    int boundText = -1;
    while (start < quads.size()) {
      std::size_t end = start + 1;
      // Joins neighbours alone, to keep the painting order: textures 7, 7, 0, 7 take three calls,
      // not two.
      while (end < quads.size() && quads[end].texture == quads[start].texture && quads[end].text == quads[start].text)
        ++end;
      glBindTexture(GL_TEXTURE_2D, quads[start].texture != 0 ? quads[start].texture : white.GlName());
      const int isText = quads[start].text ? 1 : 0;
      if (isText != boundText) {
        overlayProgram.Set("uText", isText);
        boundText = isText;
      }
      // Quads 2 to 4 give start 2 and end 5, so 18 vertices from vertex 12.
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
      ++stats.drawCalls;
      start = end;
    }
    stats.overlayQuads = static_cast<int>(quads.size());
    glEnable(GL_DEPTH_TEST);
  }
};

// The overlay points at the text cache in the same Impl; the heap allocation keeps that address
// fixed. Settings and camera can be used from here on, before Init.
Renderer::Renderer() : impl_(std::make_unique<Impl>()) { impl_->overlay.SetTextCache(&impl_->text); }
// Defined here because unique_ptr needs the full Impl type to destroy it.
Renderer::~Renderer() = default;

Status Renderer::Init(const RendererSettings& settings) {
  if (impl_->ready) return Status::Failure("[RENDER] Renderer::Init: already initialised");
  if (!HasCurrentGlContext()) {
    return Status::Failure("[RENDER] Renderer::Init: no current OpenGL context (open a Window first)");
  }
  // epoxy packs the version as ten times the major number plus the minor, so 33 is 3.3.
  if (epoxy_gl_version() < 33) {
    return Status::Failure(fmt::format("[RENDER] Renderer::Init: OpenGL 3.3 is needed, the context offers {}.{}",
                                       epoxy_gl_version() / 10, epoxy_gl_version() % 10));
  }
  // Builds into a separate Impl and swaps it in at the end, so a failure leaves the renderer as it
  // was and Init can be called again.
  auto impl = std::make_unique<Impl>();
  impl->settings = impl_->settings;
  impl->camera = impl_->camera;
  if (auto status = impl->Build(); !status) return status;
  if (auto status = impl->text.Init(settings.fontPath, settings.boldFontPath); !status) return status;
  impl->overlay.SetTextCache(&impl->text);
  impl->ready = true;
  // The old Impl is destroyed here. References taken from Settings, Overlay or Text before this
  // point are no longer valid and must be fetched again.
  impl_ = std::move(impl);
  return Status::Ok();
}

bool Renderer::IsReady() const { return impl_->ready; }

MeshId Renderer::Mesh(BuiltinMesh mesh) const {
  const int index = static_cast<int>(mesh);
  if (!impl_->ready || index < 0 || index >= kBuiltinMeshCount) return {};
  return impl_->builtins[index];
}

MeshId Renderer::AddMesh(const MeshData& mesh, const MeshOptions& options) {
  if (!impl_->ready || mesh.vertices.empty() || mesh.indices.empty()) return {};
  // An index past the vertices would make the GPU read outside the vertex buffer, so the whole
  // mesh is refused.
  for (std::uint32_t index : mesh.indices) {
    if (index >= mesh.vertices.size()) {
      log::Error(fmt::format("[RENDER] AddMesh: index {} is past the {} vertices", index, mesh.vertices.size()));
      return {};
    }
  }
  return impl_->Add({mesh}, options);
}

MeshId Renderer::AddMesh(const std::vector<MeshData>& levels, const MeshOptions& options) {
  if (!impl_->ready || levels.empty()) return {};
  // Checks the levels in full before uploading, so a bad one leaves nothing half added.
  for (const MeshData& level : levels) {
    if (level.vertices.empty() || level.indices.empty()) return {};
    for (std::uint32_t index : level.indices) {
      if (index >= level.vertices.size()) {
        log::Error(fmt::format("[RENDER] AddMesh: index {} is past the {} vertices", index, level.vertices.size()));
        return {};
      }
    }
  }
  return impl_->Add(levels, options);
}

void Renderer::RemoveMesh(MeshId mesh) {
  MeshSlot* slot = impl_->Slot(mesh);
  if (!slot || slot->builtin) return;
  slot->levels.clear();
  // Items already submitted for this mesh are dropped with it. The slot itself stays for Add to
  // reuse.
  slot->queue.clear();
  slot->alive = false;
  ++slot->generation;
}

void Renderer::SetMeshOptions(MeshId mesh, const MeshOptions& options) {
  // Options are read when a group is drawn, so this also affects items already submitted for the
  // current frame. Unknown ids are ignored.
  if (MeshSlot* slot = impl_->Slot(mesh)) slot->options = options;
}

RenderSettings& Renderer::Settings() { return impl_->settings; }
const RenderSettings& Renderer::Settings() const { return impl_->settings; }

void Renderer::SetCamera(const CameraMath& camera) { impl_->camera = camera; }

const CameraMath& Renderer::Camera() const { return impl_->camera; }

void Renderer::Submit(const DrawItem& item) {
  MeshSlot* slot = impl_->Slot(item.mesh);
  if (!slot) {
    // Logged once per Impl, because a stale id tends to come back each frame.
    if (!impl_->warnedBadMesh) {
      log::Error(fmt::format("[RENDER] A draw item names mesh {}, which the renderer does not have; such items are dropped",
                             item.mesh.index));
      impl_->warnedBadMesh = true;
    }
    return;
  }
  // The first accepted item of a frame starts the clock for submitMilliseconds.
  if (!impl_->submitting) {
    impl_->submitting = true;
    impl_->firstSubmit = std::chrono::steady_clock::now();
  }
  // Alpha a hair below 1 still counts as opaque, so rounding does not push solid items into the
  // sorted, blended path. 0.9995 stays opaque and 0.99 does not.
  slot->queue.push_back({item.model, MeshInstance::From(item.model, item.color), item.color.a < 0.999f, item.castShadow});
}

void Renderer::SubmitLabel(WorldLabel label) {
  if (impl_->ready && !label.text.empty()) impl_->labels.push_back(std::move(label));
}

OverlayBatch& Renderer::Overlay() { return impl_->overlay; }
TextCache& Renderer::Text() { return impl_->text; }

// Draws what was queued since the last call into the framebuffer bound at the time. The previous
// frame may still be pending on entry; the checks below either finish it early or let it overlap
// with Collect.
void Renderer::RenderFrame(glm::ivec2 size) {
  if (!impl_->ready) return;
  Impl& r = *impl_;
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  auto since = [](Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  r.stats = {};
  if (r.submitting) r.stats.submitMilliseconds = std::chrono::duration<double, std::milli>(started - r.firstSubmit).count();
  r.submitting = false;
  r.stats.postMilliseconds = std::exchange(r.earlyPostMilliseconds, 0.0);
  r.lastSize = size;
  // A pending frame waits while this one is collected (no GL calls), unless what this one
  // draws into differs from what it left: then it is finished first.
  if (!(r.pending && (r.postIssued || (r.pendingPost.fxaa && r.settings.fxaa && r.pendingPost.size == size)))) r.Finish();
  if (size.x <= 0 || size.y <= 0) {
    // The queues must be emptied even when nothing is drawn, or items would pile up while a window
    // has no area.
    for (MeshSlot& slot : r.meshes) slot.queue.clear();
    r.labels.clear();
    r.overlay.Clear();
    return;
  }
  // Must come before DrawCamera copies the camera: the projection needs the aspect of this size,
  // and Collect reads the height for its level choice.
  r.camera.pixelSize = glm::vec2(size);
  const CameraMath view = r.DrawCamera();
  const glm::mat4 viewProjection = view.ViewProjectionMatrix();

  GLint target = 0;
  // Read before the Prepare calls, which bind framebuffers of their own when they build one.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  const auto targetFramebuffer = static_cast<GLuint>(target);
  if (r.pending && r.pendingPost.target != targetFramebuffer) r.Finish();
  const bool fxaa = r.PrepareFxaa(size);
  // The edge filter takes precedence; asking for 0 samples also frees a multisampled framebuffer
  // left from before.
  const bool msaa = r.PrepareMsaa(size, fxaa ? 0 : r.settings.msaaSamples);
  // A warm-up draws into the target: a pending frame drawn there already is shown first.
  if (r.pending && !r.IsWarm(targetFramebuffer, msaa, fxaa)) r.Finish();
  r.WarmPipelines(view, viewProjection, size, targetFramebuffer, msaa, fxaa);
  auto start = Clock::now();
  r.Collect(view);
  r.stats.collectMilliseconds = since(start);
  // Has to come before DrawScene, which overwrites the edge filter's picture that the pending
  // frame's post pass still reads.
  r.Finish();
  start = Clock::now();
  r.DrawScene(viewProjection, view.farClip, size, targetFramebuffer, msaa, fxaa);
  const PostPass post{size, targetFramebuffer, msaa, fxaa};
  if (r.presenter) {
    // The rasteriser starts on the scene now; the overlay waits with it as it is.
    r.pendingQuads = r.overlay.Quads();
    r.pendingPost = post;
    r.pending = true;
    r.postIssued = false;
    // Counted here, as DrawOverlay will run for these quads only after this frame's statistics
    // have been read or reset.
    r.stats.overlayQuads = static_cast<int>(r.pendingQuads.size());
    // Binds the caller's framebuffer again, so that the next frame's query does not find the edge
    // filter's.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    r.sceneDrawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    r.stats.sceneMilliseconds = since(start);
  } else {
    r.DrawPost(post, r.overlay.Quads());
    r.stats.sceneMilliseconds = since(start);
  }

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);

  // Labels and quads last for one frame and have to be submitted again for the next.
  r.labels.clear();
  r.overlay.Clear();
  r.text.EndFrame();
  r.stats.cpuMilliseconds = since(started);
}

const RenderStats& Renderer::Stats() const { return impl_->stats; }

void Renderer::SetPresenter(std::function<void()> present) {
  // Finishes the pending frame through the old presenter before it is dropped, or that frame would
  // not be shown.
  if (!present) impl_->Finish();
  impl_->presenter = std::move(present);
}

void Renderer::FinishFrame() { impl_->Finish(); }

bool Renderer::AdvanceFrame() {
  Impl& r = *impl_;
  // True means there is nothing left to hand over, whether no frame is pending or its post pass
  // has already gone out.
  if (!r.pending || r.postIssued) return true;
  const auto started = std::chrono::steady_clock::now();
  // A timeout of zero makes this a poll: it returns false while the scene is still being drawn and
  // does not block.
  if (r.sceneDrawn != nullptr && glClientWaitSync(r.sceneDrawn, 0, 0) == GL_TIMEOUT_EXPIRED) return false;
  r.IssuePost();
  // Presenting is left to Finish; here just the time is noted, for the next RenderFrame to report.
  r.earlyPostMilliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return true;
}

void Renderer::MeasureParts(bool on) { impl_->measureParts = on; }

bool Renderer::FramePending() const { return impl_->pending; }

Image Renderer::ReadPixels() const {
  if (!impl_->ready) return {};
  return ReadFramebuffer(impl_->lastSize.x, impl_->lastSize.y);
}

Status Renderer::SaveScreenshot(const std::string& path) const {
  if (!impl_->ready) {
    return Status::Failure(fmt::format("[RENDER] Cannot write '{}': the renderer is not initialised", path));
  }
  return SavePng(ReadPixels(), path);
}

}  // namespace engine::render
