// CachedPosition against Position(): whatever moves the transform, or anything above it, the
// kept copy is never stale.
#include "engine/core/cached_position.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

// One way to disturb the hierarchy. The function gets all four transforms and uses those it needs;
// the name also becomes the test's name.
struct Move {
  const char* name;
  std::function<void(Transform& grandparent, Transform& parent, Transform& child, Transform& other)> apply;
};

class CachedPositionTest : public ::testing::TestWithParam<Move> {};

// Each case starts from a fresh engine with a chain of three transforms and one outside it.
TEST_P(CachedPositionTest, TheCopyFollowsEveryMoveOfTheTransformOrItsParents) {
  Engine engine;
  Transform& grandparent = engine.CreateObject("Grandparent").transform();
  Transform& parent = engine.CreateObject("Parent", &grandparent).transform();
  Transform& child = engine.CreateObject("Child", &parent).transform();
  Transform& other = engine.CreateObject("Other").transform();
  grandparent.SetLocalPosition({1.0f, 2.0f, 3.0f});
  // Differs from the grandparent's position, so hanging the child under this one with its local
  // pose kept really changes its world position.
  other.SetLocalPosition({-5.0f, 0.0f, 7.0f});
  child.SetLocalPosition({0.5f, 0.0f, 0.0f});

  CachedPosition at(child);
  // This read also fills the copy before the move. Without it, the read after the move would be
  // the first, and a stale copy could not show.
  EXPECT_EQ(at.Get(), child.Position()) << "the first read, before anything has read the transform";
  GetParam().apply(grandparent, parent, child, other);
  EXPECT_EQ(at.Get(), child.Position());
  // The read before may have refreshed the copy; this one checks that what it kept is right too.
  EXPECT_EQ(at.Get(), child.Position()) << "read twice";
}

// The last argument turns Move::name into the test name, so a new case needs a unique name of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Moves, CachedPositionTest,
    ::testing::Values(
        Move{"Nothing", [](Transform&, Transform&, Transform&, Transform&) {}},
        Move{"ItsOwnLocalPosition", [](Transform&, Transform&, Transform& c, Transform&) { c.SetLocalPosition({0, 4, 0}); }},
        Move{"ItsWorldPosition", [](Transform&, Transform&, Transform& c, Transform&) { c.SetPosition({9, 9, 9}); }},
        Move{"TheParentTurning",
             [](Transform&, Transform& p, Transform&, Transform&) { p.SetLocalEulerAngles({0, 90, 0}); }},
        // The second move finds the parents dirty already and walks no further down.
        Move{"TheGrandparentTwiceUnread",
             [](Transform& g, Transform&, Transform&, Transform&) {
               // Nothing reads a position between the two calls, so the second finds the state the
               // first left behind.
               g.SetLocalPosition({0, 0, 10});
               g.SetLocalPosition({0, 0, 20});
             }},
        Move{"TheGrandparentScaled",
             [](Transform& g, Transform&, Transform&, Transform&) { g.SetLocalScale({2, 2, 2}); }},
        Move{"ReparentedKeepingItsLocalPose",
             [](Transform&, Transform&, Transform& c, Transform& o) { c.SetParent(&o, false); }},
        Move{"TheOldParentMovedAfterItLeft",
             [](Transform&, Transform& p, Transform& c, Transform&) {
               // Once detached, the child must no longer follow the old parent: the move to x =
               // 100 below may not reach it, and the copy must still agree with Position().
               c.SetParent(nullptr, true);
               p.SetLocalPosition({100, 0, 0});
             }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine
