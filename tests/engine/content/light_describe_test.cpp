// A class describes its fields from a file that sees no JSON code: what type_builder.h brings
// in stays light, and every kind of field still gets its codec object (reader, writer where
// the type has a JSON form, remap where it holds references).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/type_builder.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/animation_curve.h"

#if defined(INCLUDE_NLOHMANN_JSON_HPP_) || defined(FMT_CORE_H_) || defined(FMT_FORMAT_H_)
#error "a class's Describe must not pull in the JSON library or fmt"
#endif
#if defined(SDL_h_) || defined(EPOXY_GL_H) || defined(__gl_h_) || defined(BT_SCALAR_H)
#error "a class's Describe must not pull in SDL, GL or Bullet"
#endif

namespace {

// This file declares no name table for Speed, and the expected text for "speed" below is the
// general one, without a list of names.
enum class Speed { Slow, Fast };

// A nested value type with one plain field and one reference. The reference is why "spot" must
// have a remap, although Spot is no reference itself.
struct Spot {
  glm::vec3 at{0.0f};
  engine::Ref<engine::SceneObject> marker;
  static void Describe(engine::TypeBuilder<Spot>& t) { t.Field("at", &Spot::at).Field("marker", &Spot::marker); }
};

// Empty on purpose: Gadget only points to it, as the asset type of "sheet".
struct Sheet {};

// Holds one field for each kind of codec under test. A kind added here also needs a line in
// Describe and a row in the cases, or it goes unchecked.
class Gadget : public engine::Component {
 public:
  int count = 0;
  Speed speed = Speed::Slow;
  engine::Color tint;
  engine::Ref<engine::Transform> anchor;
  // Refers to the class still being defined, and to a component rather than an object, so its JSON
  // form names the component type as well as the path.
  engine::Ref<Gadget> partner;
  std::vector<int> steps;
  std::vector<engine::Ref<engine::SceneObject>> targets;
  // The elements of a vector<bool> are packed bits reached through proxies, not bool objects, so
  // code that takes a bool& to each element would not compile for it.
  std::vector<bool> flags;
  std::shared_ptr<const Sheet> sheet;
  engine::AnimationCurve curve;
  engine::BoundEvent<int> onCount;
  Spot spot;

  // Never called here; its string parameter gives the method an argument to bind.
  void Ping(std::string) {}

  static void Describe(engine::TypeBuilder<Gadget>& t) {
    t.Field("count", &Gadget::count)
        .Field("speed", &Gadget::speed)
        .Field("tint", &Gadget::tint)
        .Field("anchor", &Gadget::anchor)
        .Field("partner", &Gadget::partner)
        .Field("steps", &Gadget::steps)
        .Field("targets", &Gadget::targets)
        .Field("flags", &Gadget::flags)
        .Field("sheet", &Gadget::sheet)
        .Field("curve", &Gadget::curve)
        .Field("onCount", &Gadget::onCount)
        .Field("spot", &Gadget::spot)
        .Method("Ping", &Gadget::Ping);
  }
};

TEST(LightDescribeTest, EachKindOfFieldGetsItsCodec) {
  // The builder fills this TypeInfo directly, so neither a registry nor a Gadget instance is
  // needed. Describe must run before the look-ups below.
  engine::TypeInfo info;
  engine::TypeBuilder<Gadget> builder(info);
  Gadget::Describe(builder);

  struct Case {
    const char* field;
    const char* expected;
    bool writes;
    bool remaps;
  };
  // An array takes its text and abilities from its element: "steps" repeats the text of "count"
  // after "an array of", and "targets" remaps because its elements are references. "sheet" is the
  // one row that does not write: it is read from a path but has no JSON form to give back.
  const Case cases[] = {
      {"count", "an integer from -2147483648 to 2147483647", true, false},
      {"speed", "a name or a number", true, false},
      {"tint", "[r, g, b, a] or \"#rrggbb(aa)\"", true, false},
      {"anchor", "an object path", true, true},
      {"partner", "{\"object\": path, \"component\": type}", true, true},
      {"steps", "an array of an integer from -2147483648 to 2147483647", true, false},
      {"targets", "an array of an object path", true, true},
      {"flags", "an array of true or false", true, false},
      {"sheet", "an asset path", false, false},
      {"curve", "{\"keys\": [{\"time\", \"value\", \"inTangent\", \"outTangent\"}, ...]} in increasing time", true,
       false},
      {"onCount", "an array of {\"object\", \"component\", \"method\", \"args\"} bindings", true, true},
      {"spot", "an object of Spot fields", true, true},
  };
  for (const Case& c : cases) {
    const engine::FieldInfo* f = info.FindField(c.field);
    ASSERT_NE(f, nullptr) << c.field;
    EXPECT_EQ(f->expected, c.expected) << c.field;
    EXPECT_TRUE(static_cast<bool>(f->read)) << c.field;
    // Compared with the row in both directions, so a writer that appears where none is expected
    // fails as well; the same holds for remap below.
    EXPECT_EQ(static_cast<bool>(f->write), c.writes) << c.field;
    EXPECT_EQ(static_cast<bool>(f->remap), c.remaps) << c.field;
  }
  const engine::MethodInfo* ping = info.FindMethod("Ping");
  ASSERT_NE(ping, nullptr);
  // Checks only that Ping has something to bind arguments with; no arguments are bound.
  EXPECT_TRUE(static_cast<bool>(ping->bindArguments));
}

}  // namespace
