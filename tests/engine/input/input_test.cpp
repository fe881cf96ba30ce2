#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/input/synthetic_events.h"

namespace engine {
namespace {

namespace syn = synthetic;

class InputTest : public ::testing::Test {
 protected:
  Engine engine_;
  Input& input_ = engine_.AddSystem<Input>(engine_);

  // One frame's primary pointer and Space key as "pointer:DHU key:DHU", where each letter
  // shows down this frame, held, up this frame (a dot where it is false).
  std::string Snapshot() const {
    auto flags = [](bool down, bool held, bool up) {
      return fmt::format("{}{}{}", down ? 'D' : '.', held ? 'H' : '.', up ? 'U' : '.');
    };
    return "pointer:" + flags(input_.GetMouseButtonDown(0), input_.GetMouseButton(0), input_.GetMouseButtonUp(0)) +
           " key:" + flags(input_.GetKeyDown(Key::Space), input_.GetKey(Key::Space), input_.GetKeyUp(Key::Space));
  }

  std::vector<std::string> RunFrames(int count) {
    std::vector<std::string> frames;
    for (int i = 0; i < count; ++i) {
      engine_.RunFrame();
      frames.push_back(Snapshot());
    }
    return frames;
  }

  static std::string Describe(const PointerEvent& e) {
    return fmt::format("{} {} ({},{}) d({},{}){}", ToName(e.phase), e.pointerId, e.position.x, e.position.y, e.delta.x,
                       e.delta.y, e.primary ? " primary" : "");
  }
  std::vector<std::string> PointerEvents() const {
    std::vector<std::string> out;
    for (const auto& e : input_.PointerEvents()) out.push_back(Describe(e));
    return out;
  }
};

TEST_F(InputTest, PressHoldReleaseReadsAsDownHeldUp) {
  input_.Push(syn::PointerDown(10, 20));
  input_.Push(syn::KeyDown(Key::Space));
  engine_.RunFrame();
  EXPECT_EQ(Snapshot(), "pointer:DH. key:DH.");
  engine_.RunFrame();
  EXPECT_EQ(Snapshot(), "pointer:.H. key:.H.");
  input_.Push(syn::PointerUp(10, 20));
  input_.Push(syn::KeyUp(Key::Space));
  engine_.RunFrame();
  EXPECT_EQ(Snapshot(), "pointer:..U key:..U");
  engine_.RunFrame();
  EXPECT_EQ(Snapshot(), "pointer:... key:...");
}

// A press and release between two frames must still be seen: the release waits a frame, and
// so does everything after it, to keep the order.
TEST_F(InputTest, TapWithinOneFrameIsHeldForOneFrame) {
  input_.Feed({syn::KeyDown(Key::Space), syn::KeyUp(Key::Space), syn::KeyDown(Key::Space), syn::PointerDown(5, 5),
               syn::PointerUp(5, 5)});
  EXPECT_EQ(RunFrames(4), (std::vector<std::string>{
                              "pointer:... key:DH.",
                              "pointer:... key:..U",  // the pointer waits behind the key
                              "pointer:DH. key:DH.",
                              "pointer:..U key:.H.",
                          }));
}

TEST_F(InputTest, RepeatsAndUnmatchedEventsAreIgnored) {
  auto repeat = syn::KeyDown(Key::Space);
  repeat.repeat = true;
  input_.Feed({syn::KeyUp(Key::Space), syn::PointerUp(1, 1), repeat});
  EXPECT_EQ(RunFrames(1), (std::vector<std::string>{"pointer:... key:..."}));
  input_.Feed({syn::KeyDown(Key::Space), syn::KeyDown(Key::Space)});  // a second press of a held key
  EXPECT_EQ(RunFrames(2), (std::vector<std::string>{"pointer:... key:DH.", "pointer:... key:.H."}));
  EXPECT_FALSE(input_.GetKey(Key::LeftShift));
}

TEST_F(InputTest, PointerEventsListEveryTransitionInOrder) {
  input_.Feed({syn::PointerMove(1, 1), syn::PointerDown(10, 10), syn::PointerMove(20, 10), syn::PointerMove(30, 15),
               syn::PointerUp(30, 15)});
  engine_.RunFrame();
  EXPECT_EQ(PointerEvents(), (std::vector<std::string>{
                                 "Down -1 (10,10) d(0,0) primary",
                                 "Drag -1 (20,10) d(10,0) primary",
                                 "Drag -1 (30,15) d(10,5) primary",
                             }));
  EXPECT_EQ(input_.primaryPointer().position, glm::vec2(30, 15));
  EXPECT_EQ(input_.primaryPointer().delta, glm::vec2(20, 5));
  engine_.RunFrame();
  EXPECT_EQ(PointerEvents(), (std::vector<std::string>{"Up -1 (30,15) d(0,0) primary"}));
  engine_.RunFrame();
  EXPECT_TRUE(input_.PointerEvents().empty());

  // With nothing held, the mouse moves the pointer's position but makes no drag.
  input_.Push(syn::PointerMove(100, 200));
  engine_.RunFrame();
  EXPECT_TRUE(input_.PointerEvents().empty());
  EXPECT_EQ(input_.primaryPointer().position, glm::vec2(100, 200));
  EXPECT_EQ(input_.mousePosition(), glm::vec2(100, 200));
}

TEST_F(InputTest, FirstTouchIsPrimaryUntilLifted) {
  input_.Feed({syn::FingerDown(7, 100, 100), syn::FingerDown(8, 300, 300), syn::PointerDown(50, 50)});
  engine_.RunFrame();
  EXPECT_EQ(PointerEvents(), (std::vector<std::string>{
                                 "Down 7 (100,100) d(0,0) primary",
                                 "Down 8 (300,300) d(0,0)",
                                 "Down -1 (50,50) d(0,0)",
                             }));
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
  EXPECT_EQ(input_.primaryPointer().pointerId, 7);
  ASSERT_EQ(input_.touchCount(), 2);
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Began);

  input_.Feed({syn::FingerMove(8, 310, 300), syn::FingerUp(7, 100, 100)});
  engine_.RunFrame();
  EXPECT_TRUE(input_.GetMouseButtonUp(0));
  EXPECT_FALSE(input_.GetMouseButton(0));  // other fingers never take over a pointer in use
  ASSERT_EQ(input_.touchCount(), 2);       // the lifted finger is listed in the frame it ends
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input_.GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(input_.GetTouch(1).delta, glm::vec2(10, 0));

  engine_.RunFrame();
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).fingerId, 8);
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input_.GetTouch(5).fingerId, 0);  // out of range: a default touch

  // Once nothing primary is held, the next pointer down becomes primary.
  input_.Push(syn::FingerDown(9, 1, 2));
  engine_.RunFrame();
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
  EXPECT_EQ(input_.primaryPointer().pointerId, 9);
}

TEST_F(InputTest, OtherMouseButtonsAreTheMousesOwn) {
  input_.Push(syn::PointerDown(5, 5, 1));
  engine_.RunFrame();
  EXPECT_TRUE(input_.GetMouseButtonDown(1));
  EXPECT_TRUE(input_.GetMouseButton(1));
  EXPECT_FALSE(input_.GetMouseButton(0));
  EXPECT_TRUE(input_.PointerEvents().empty());
  EXPECT_FALSE(input_.GetMouseButton(99));
  EXPECT_FALSE(input_.GetMouseButton(-1));
}

}  // namespace
}  // namespace engine
