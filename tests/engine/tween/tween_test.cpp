// Tweens driven through real frames of a fixed 1/60 s step.
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_system.h"

namespace engine {
namespace {

// At this step 0.2 s is 12 frames, 0.3 s is 18 and 0.5 s is 30. The tests usually stop one frame
// short of the end, check that the tween is still running, and then run the last frame alone.
constexpr double kStep = 1.0 / 60.0;

// The angle in degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value. Rounding can
  // push the dot product just above 1, where acos would return NaN.
  const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
  // The dot product of unit quaternions is the cosine of half the angle, so the result is doubled.
  return glm::degrees(2.0f * std::acos(d));
}

// A component with a colour, as an image or a label has one.
class Tinted : public Component {
 public:
  Color color = Color::White().WithAlpha(0.0f);
  // Stays -1 until a routine has resumed after its wait.
  int64_t resumedFrame = -1;

  Tween FadeTo(float alpha, float duration) {
    // The setter writes a whole colour, so the tween has to carry red, green and blue through
    // unchanged. Both lambdas hold a bare this, so the component is also passed as the target, to
    // which the tween's life is tied.
    return TweenAlpha(*this, [this] { return color; }, [this](const Color& c) { color = c; }, alpha, duration);
  }
  // Fades in on real time and notes the frame in which it went on.
  Routine FadeIn() {
    Tween fade = FadeTo(1.0f, 0.5f).SetUnscaled();
    co_await fade.WaitForCompletion();
    resumedFrame = engine().time().FrameCount();
  }
  // The handle is taken by value because a coroutine copies its parameters into its own frame. A
  // reference could dangle once the routine is suspended.
  Routine WaitFor(Tween tween) {
    co_await tween.WaitForCompletion();
    resumedFrame = engine().time().FrameCount();
  }
};

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() { engine.AddSystem<TweenSystem>(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.RunFrame(kStep);
  }
  Transform& Make(const std::string& name) { return engine.CreateObject(name).transform(); }

  Engine engine;
};

TEST_F(TweenTest, UnscaledTweenReachesItsTargetAtTimeScaleZeroWhileAScaledOneStandsStill) {
  engine.time().SetTimeScale(0.0f);
  Transform& panel = Make("Panel");
  Transform& prop = Make("Prop");
  panel.SetLocalScale(glm::vec3(0.9f));
  Tween popIn = TweenScale(panel, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUnscaled();
  Tween grow = TweenScale(prop, 2.0f, 0.3f);

  Frames(17);
  EXPECT_TRUE(popIn.IsActive());
  // OutBack is still slightly past its target in frame 17 of 18, at about 1.0005, so the last
  // frame has to write the exact value.
  EXPECT_NE(panel.LocalScale(), glm::vec3(1.0f));
  Frames(1);  // 0.3 s of real time
  EXPECT_FALSE(popIn.IsActive());
  EXPECT_EQ(panel.LocalScale(), glm::vec3(1.0f));
  EXPECT_TRUE(grow.IsActive());
  EXPECT_EQ(prop.LocalScale(), glm::vec3(1.0f));

  // It was frozen, not lost: with time flowing again it runs its full 0.3 s.
  engine.time().SetTimeScale(1.0f);
  // Another 17 frames leave it unfinished, which shows that none of the time spent at scale zero
  // was counted.
  Frames(17);
  EXPECT_LT(prop.LocalScale().x, 2.0f);
  Frames(1);
  EXPECT_EQ(prop.LocalScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, DelayHoldsTheTweenAndItStartsFromTheValueAtTheEndOfTheDelay) {
  Transform& block = Make("Block");
  int completed = 0;
  // The returned handle is dropped: the tween runs on without anyone holding it.
  TweenPosition(block, {10, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });

  Frames(15);
  EXPECT_EQ(block.Position(), glm::vec3(0.0f));
  block.SetPosition({2, 0, 0});  // moved by something else during the delay
  Frames(15);                    // 0.5 s: the delay is over, the tween starts from here
  EXPECT_NEAR(block.Position().x, 2.0f, 1e-4f);
  Frames(15);
  // Halfway from 2, the value when the delay ended, to 10. A start value read at creation would
  // give 5 instead.
  EXPECT_NEAR(block.Position().x, 6.0f, 1e-4f);
  Frames(14);
  EXPECT_EQ(completed, 0);
  Frames(1);  // 0.5 s delay + 0.5 s
  EXPECT_EQ(block.Position(), glm::vec3(10, 0, 0));
  EXPECT_EQ(completed, 1);
  Frames(5);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RotationTakesTheShorterWayOnEachAngle) {
  struct Case {
    glm::vec3 start, target;
    float turn;  // degrees the shorter way
  };
  // Blending the raw angles would turn from 350 to 10 backwards through 340 degrees. The last case
  // has a different turn, 80 degrees and not 280, so a fixed answer of 20 cannot pass.
  const Case cases[] = {
      {{0, 350, 0}, {0, 10, 0}, 20},
      {{0, 10, 0}, {0, 350, 0}, 20},
      {{0, 0, 350}, {0, 0, 10}, 20},
      {{0, 170, 0}, {0, -170, 0}, 20},
      {{0, 300, 0}, {0, 20, 0}, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "y/z " << c.start.y << "," << c.start.z << " to " << c.target.y << ","
                                    << c.target.z);
    Transform& prop = Make("Prop");
    prop.SetEulerAngles(c.start);
    const glm::quat start = prop.Rotation();
    TweenRotation(prop, c.target, 1.0f).SetEase(Ease::Linear);
    // The end pose is the same whichever way the object turns, so the widest angle seen on the way
    // is what exposes the long way round.
    float widest = 0.0f;
    for (int frame = 1; frame <= 60; ++frame) {
      Frames(1);
      widest = std::max(widest, AngleBetween(start, prop.Rotation()));
      if (frame == 30) {
        EXPECT_NEAR(AngleBetween(start, prop.Rotation()), c.turn / 2, 0.01f);
      }
    }
    EXPECT_NEAR(widest, c.turn, 0.01f);
    EXPECT_NEAR(AngleBetween(prop.Rotation(), QuatFromEuler(c.target)), 0.0f, 0.01f);
  }
}

TEST_F(TweenTest, PunchScaleSwingsAndEndsExactlyAtTheOriginalScale) {
  struct Case {
    int vibrato;
    float elasticity;
  };
  // The axes differ, so a restore that copied one axis to the others would fail the exact check at
  // the end.
  const glm::vec3 original(2.0f, 1.0f, 0.5f);
  const glm::vec3 strength(1.0f, 1.0f, 1.0f);
  for (const Case c : {Case{1, 1.0f}, Case{10, 1.0f}, Case{5, 0.0f}, Case{0, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << "vibrato " << c.vibrato << ", elasticity " << c.elasticity);
    Transform& label = Make("Label");
    label.SetLocalScale(original);
    Tween punch = TweenPunchScale(label, strength, 0.4f, c.vibrato, c.elasticity);
    float highest = original.x;
    float lowest = original.x;
    // 23 of the 24 frames, so that the extremes are collected while the punch is still running.
    for (int frame = 0; frame < 23; ++frame) {
      Frames(1);
      highest = std::max(highest, label.LocalScale().x);
      lowest = std::min(lowest, label.LocalScale().x);
    }
    EXPECT_TRUE(punch.IsActive());
    EXPECT_GT(highest, original.x + 0.2f);
    EXPECT_LE(highest, original.x + strength.x);
    // Zero elasticity must never swing below the original scale, while any other has to when there
    // is vibrato. With vibrato 0 the lowest value is left unchecked.
    if (c.elasticity == 0.0f) {
      EXPECT_GE(lowest, original.x);
    } else if (c.vibrato > 0) {
      EXPECT_LT(lowest, original.x);
    }
    Frames(1);  // 0.4 s
    EXPECT_FALSE(punch.IsActive());
    EXPECT_EQ(label.LocalScale(), original);
  }
}

TEST_F(TweenTest, JumpTopsOutAtItsPowerAboveTheStraightLineAndLandsExactlyOnTheTarget) {
  const glm::vec3 from(1, 2, 3);
  const glm::vec3 to(7, 5, 15);
  const float power = 14.0f;
  for (const int jumps : {1, 2}) {
    SCOPED_TRACE(testing::Message() << jumps << " jumps");
    Transform& prop = Make("Prop");
    prop.SetPosition(from);
    int landed = 0;
    TweenJump(prop, to, power, jumps, 1.2f).SetEase(Ease::Linear).OnComplete([&] { ++landed; });
    std::vector<float> heights;  // above the straight line, per frame
    for (int frame = 0; frame < 71; ++frame) {
      Frames(1);
      const glm::vec3 p = prop.Position();
      // Only y carries the hop, so progress is read from z. Halfway through a single jump z is 9,
      // the straight line is at y = 3.5 and the object at 17.5, a height of 14.
      const float along = (p.z - from.z) / (to.z - from.z);
      EXPECT_NEAR(p.x, from.x + (to.x - from.x) * along, 1e-4f);
      heights.push_back(p.y - (from.y + (to.y - from.y) * along));
    }
    EXPECT_NEAR(*std::max_element(heights.begin(), heights.end()), power, 1e-3f);
    if (jumps == 1) {
      EXPECT_NEAR(heights[35], power, 1e-3f);  // halfway, frame 36 of 72
    } else {
      // The index is the frame minus one. Two jumps share 72 frames, so each hop takes 36 and tops
      // out at frames 18 and 54.
      EXPECT_NEAR(heights[17], power, 1e-3f);
      EXPECT_NEAR(heights[35], 0.0f, 1e-3f);  // touches the line between the hops
      EXPECT_NEAR(heights[53], power, 1e-3f);
    }
    EXPECT_EQ(landed, 0);
    Frames(1);  // 1.2 s
    EXPECT_EQ(prop.Position(), to);
    EXPECT_EQ(landed, 1);
  }
}

TEST_F(TweenTest, TweenDiesSilentlyWithItsTargetOrWhenKilled) {
  std::vector<std::string> callbacks;
  Transform& prop = Make("Prop");
  SceneObject& holder = engine.CreateObject("Holder");
  Tinted& label = holder.AddComponent<Tinted>();
  float speed = 5.0f;
  int speedWrites = 0;
  Transform& killed = Make("Killed");
  Transform& completed = Make("Completed");

  Tween shrink = TweenScale(prop, 0.0f, 1.0f).OnComplete([&] { callbacks.push_back("shrink"); });
  // This tween drives a local float and has no object of its own. Passing the label as its target
  // is what makes it end when the holder is destroyed.
  Tween slow = TweenFloat([&] { return speed; },
                          [&](float v) {
                            speed = v;
                            ++speedWrites;
                          },
                          0.0f, 1.0f, &label)
                   .OnComplete([&] { callbacks.push_back("slow"); });
  Tween move = TweenPosition(killed, {5, 0, 0}, 1.0f).OnComplete([&] { callbacks.push_back("move"); });
  Tween lift = TweenPosition(completed, {0, 4, 0}, 1.0f).OnComplete([&] { callbacks.push_back("lift"); });

  Frames(10);
  // The setter runs once per frame, which makes the count a measure of whether the tween is still
  // alive.
  EXPECT_EQ(speedWrites, 10);
  engine.Destroy(prop.object());
  engine.Destroy(holder);
  move.Kill();
  const glm::vec3 whereKilled = killed.Position();
  // Completing jumps to the target value and runs the callback within this call, whereas the plain
  // Kill above leaves the object where it is and stays silent.
  lift.Kill(/*complete=*/true);
  EXPECT_EQ(completed.Position(), glm::vec3(0, 4, 0));
  EXPECT_EQ(callbacks, std::vector<std::string>{"lift"});
  Frames(1);  // the objects go at the end of this frame; their tweens still ran in it
  EXPECT_EQ(speedWrites, 11);

  const float speedAtDeath = speed;
  Frames(60);
  EXPECT_EQ(callbacks, std::vector<std::string>{"lift"});
  for (const Tween& t : {shrink, slow, move, lift}) EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(speedWrites, 11);
  EXPECT_EQ(speed, speedAtDeath);
  EXPECT_EQ(killed.Position(), whereKilled);
  // Ended tweens must leave the system's list as well, not just report themselves inactive.
  EXPECT_EQ(engine.GetSystem<TweenSystem>()->ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbackMayStartTheNextTweenOnTheSameTargetAndAThrowingOneIsLoggedOnly) {
  CaptureLog log;
  Transform& panel = Make("Panel");
  // The panel is destroyed inside the second callback, after which the plain reference to it must
  // not be used. This handle turns false instead and can still be tested.
  const Ref<SceneObject> panelObject(panel.object());
  Transform& other = Make("Other");
  std::vector<std::string> order;
  glm::vec3 finalScale(0.0f);
  // Started before the panel's tween and ending in the same frame, so its exception arrives first
  // and must not keep the other callback from running.
  TweenScale(other, 3.0f, 0.2f).OnComplete([&] {
    order.push_back("throws");
    throw std::runtime_error("broken callback");
  });
  TweenScale(panel, 2.0f, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
    order.push_back("first");
    // A tween is added here while the system is in the middle of its update, so the update has to
    // cope with its list growing.
    TweenScale(panel, 3.0f, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
      order.push_back("second");
      finalScale = panel.LocalScale();
      engine.Destroy(panel.object());  // a pop-out destroys its dialog when it is done
    });
  });

  Frames(12);  // 0.2 s
  // The new tween has not advanced yet; otherwise the scale would already be above 2.
  EXPECT_EQ(panel.LocalScale(), glm::vec3(2.0f));
  EXPECT_EQ(order, (std::vector<std::string>{"throws", "first"}));
  EXPECT_EQ(log.Lines(LogLevel::Error),
            std::vector<std::string>{"Exception in tween of Other (Transform): broken callback"});
  Frames(6);  // the second tween starts from 2 in the next frame
  // Six of twelve frames on the way from 2 to 3.
  EXPECT_NEAR(panel.LocalScale().x, 2.5f, 1e-4f);
  Frames(6);
  EXPECT_EQ(finalScale, glm::vec3(3.0f));
  EXPECT_EQ(order, (std::vector<std::string>{"throws", "first", "second"}));
  EXPECT_FALSE(panelObject);
}

TEST_F(TweenTest, RoutineWaitsForATweenToEnd) {
  engine.time().SetTimeScale(0.0f);
  Tinted& fader = engine.CreateObject("Fader").AddComponent<Tinted>();
  // Three different channels show that the fade changes alpha and nothing else.
  fader.color = Color{0.2f, 0.4f, 0.6f, 0.0f};
  const int64_t startFrame = engine.time().FrameCount();
  fader.StartRoutine(fader.FadeIn());

  Frames(30);  // the 0.5 s fade completes in this frame's tween slot...
  EXPECT_EQ(fader.color, (Color{0.2f, 0.4f, 0.6f, 1.0f}));
  EXPECT_EQ(fader.resumedFrame, -1);
  Frames(1);  // ...and the routine goes on in the next routine pass
  EXPECT_EQ(fader.resumedFrame, startFrame + 31);

  // A killed tween releases its waiter too.
  Tinted& waiter = engine.CreateObject("Waiter").AddComponent<Tinted>();
  // The time scale is still zero and the tween would last 100 s, so only Kill can release the
  // waiter.
  Tween forever = TweenScale(waiter.transform(), 2.0f, 100.0f);
  waiter.StartRoutine(waiter.WaitFor(forever));
  Frames(3);
  EXPECT_EQ(waiter.resumedFrame, -1);
  forever.Kill();
  Frames(1);
  // The kill falls between frames, so the routine resumes in the very next one.
  EXPECT_EQ(waiter.resumedFrame, engine.time().FrameCount());
}

}  // namespace
}  // namespace engine
