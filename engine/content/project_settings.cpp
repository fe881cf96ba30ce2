/*
 * Builds the default project settings and overlays them with what the JSON gives. Layer names are
 * read first, because ignored pairs are resolved to indices through them; the other keys follow in
 * text order. Faults gather in the reader instead of ending the pass, so one load can report
 * several, and the valid settings around a fault still reach the output.
 */
#include "engine/content/project_settings.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/content/field_codec.h"
#include "engine/core/message_text.h"

namespace engine {

ProjectSettings::ProjectSettings() {
  layers[0] = "Default";
  layers[1] = "TransparentFX";
  layers[2] = "Ignore Raycast";
  layers[4] = "Water";
  layers[5] = "UI";
  collisionMasks.fill(0xFFFFFFFFu);
  tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
}

int ProjectSettings::LayerIndex(std::string_view name) const {
  // Unnamed layers are stored as "", so without this an empty name would match the first of them,
  // layer 3 by default.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (layers[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  // Shifts layer b's bit down to bit 0 and tests it: with a mask of 0xFFFFFFFD and b = 1 the shift
  // gives 0x7FFFFFFE, whose low bit is 0, so the pair does not collide.
  return (collisionMasks[static_cast<size_t>(a)] >> b & 1u) != 0;
}

// Updates both layers' masks, since LayersCollide looks only at the mask of a; when a equals b,
// the same bit is simply written twice.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  auto set = [collide](uint32_t& mask, int bit) {
    if (collide) {
      mask |= 1u << bit;
    } else {
      mask &= ~(1u << bit);
    }
  };
  set(collisionMasks[static_cast<size_t>(a)], b);
  set(collisionMasks[static_cast<size_t>(b)], a);
}

bool ProjectSettings::HasTag(std::string_view tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

namespace {

// Fills a fresh array and then replaces the whole set, so layers past the end of a short list
// become unnamed. A value that fails the array check leaves the earlier names in place.
void ReadLayers(FieldReader& r, const JsonValue& j, ProjectSettings& out) {
  if (!codec::CheckArray(r, j, 0, ProjectSettings::kLayerCount, "an array of up to 32 layer names")) return;
  std::array<std::string, ProjectSettings::kLayerCount> layers;
  for (size_t i = 0; i < j.Size(); ++i) {
    FieldReader::Scope s(r, i);
    if (!FieldCodec<std::string>::Read(r, j[i], layers[i])) continue;
    if (layers[i].empty()) continue;
    // Only earlier entries are compared, so a clash is reported at the later one: ["A", "B", "A"]
    // faults at index 2, naming layer 0.
    for (size_t k = 0; k < i; ++k) {
      if (layers[k] == layers[i]) r.Fail(fmt::format("the layer name \"{}\" is already layer {}", layers[i], k));
    }
  }
  out.layers = std::move(layers);
}

void ReadIgnoredCollisions(FieldReader& r, const JsonValue& j, ProjectSettings& out) {
  if (!j.IsArray()) {
    codec::FailExpected(r, "an array of layer pairs", j);
    return;
  }
  for (size_t i = 0; i < j.Size(); ++i) {
    FieldReader::Scope s(r, i);
    const JsonValue& pair = j[i];
    if (!codec::CheckArray(r, pair, 2, 2, "a pair of layer names")) continue;
    int index[2] = {-1, -1};
    for (size_t k = 0; k < 2; ++k) {
      FieldReader::Scope sk(r, k);
      std::string name;
      if (!FieldCodec<std::string>::Read(r, pair[k], name)) continue;
      index[k] = out.LayerIndex(name);
      if (index[k] < 0) r.Fail(fmt::format("no layer is named \"{}\"", name));
    }
    // An index is still -1 when its name failed to read or resolve; such a pair changes nothing,
    // but both of its names have been checked by now.
    if (index[0] >= 0 && index[1] >= 0) out.SetLayersCollide(index[0], index[1], false);
  }
}

}  // namespace

bool ReadProjectSettings(FieldReader& r, const JsonValue& json, ProjectSettings& out) {
  if (!json.IsObject()) {
    codec::FailExpected(r, "an object", json);
    return false;
  }
  // The reader may already hold faults, so success means that none were added after this point.
  const size_t before = r.Faults().size();
  // Layers first: the collision pairs name them.
  if (const JsonValue* layers = json.Find("layers")) {
    FieldReader::Scope s(r, "layers");
    ReadLayers(r, *layers, out);
  }
  for (const JsonMember& m : json.Members()) {
    const std::string_view key = m.key;
    FieldReader::Scope s(r, key);
    const JsonValue& v = m.value;
    if (key == "layers") {
      continue;
    } else if (key == "firstScene") {
      FieldCodec<std::string>::Read(r, v, out.firstScene);
    } else if (key == "ignoredCollisions") {
      ReadIgnoredCollisions(r, v, out);
    } else if (key == "tags") {
      std::vector<std::string> tags;
      if (FieldCodec<std::vector<std::string>>::Read(r, v, tags)) {
        // HasTag also sees tags added by earlier rounds, so ["Hole", "Player", "Hole"] adds one
        // "Hole" and no second "Player".
        for (auto& t : tags) {
          if (!out.HasTag(t)) out.tags.push_back(std::move(t));
        }
      }
    } else if (key == "gravity") {
      FieldCodec<glm::vec3>::Read(r, v, out.gravity);
    } else if (key == "sleepDelay") {
      float delay = 0.0f;
      if (FieldCodec<float>::Read(r, v, delay)) {
        // NaN fails the first test and positive infinity the second; either way the earlier delay
        // stays.
        if (delay > 0.0f && std::isfinite(delay)) {
          out.sleepDelay = delay;
        } else {
          r.Fail(fmt::format("the sleep delay must be a positive number of seconds, got {}", delay));
        }
      }
    } else if (key == "solverIterations") {
      int iterations = 0;
      if (FieldCodec<int>::Read(r, v, iterations)) {
        if (iterations >= 1 && iterations <= 100) {
          out.solverIterations = iterations;
        } else {
          r.Fail(fmt::format("the solver iterations must be from 1 to 100, got {}", iterations));
        }
      }
    } else if (key == "referenceResolution") {
      FieldCodec<glm::vec2>::Read(r, v, out.referenceResolution);
    } else {
      r.Fail(fmt::format("unknown key \"{}\" (expected firstScene, layers, ignoredCollisions, tags, gravity, "
                         "sleepDelay, solverIterations or referenceResolution)",
                         MessageText(key)));
    }
  }
  return r.Faults().size() == before;
}

}  // namespace engine
