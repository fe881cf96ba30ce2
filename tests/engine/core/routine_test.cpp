/*
 * Tests a scheduler of coroutine routines by driving its passes by hand, with a small frame loop
 * in the engine's place. FrameLoop advances the clocks with BeginFrame, then runs the physics,
 * frame and end-of-frame passes in that order and names the current phase in Probe. Routines under
 * test write to the same Probe, so a trace entry such as "resumed 2:frame" tells both the frame
 * and the pass that woke them. Counted locals show when a coroutine frame is destroyed, and
 * FakeOwner is the object whose routines are started, refused or stopped together.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"

namespace engine {
namespace {

// A frame is shorter than a physics step (about 0.0167 s against 0.02 s), so at time scale 1 the
// first frame runs no physics step and the second runs one.
constexpr double kStep = 1.0 / 60.0;
constexpr double kPhysicsStep = 0.02;

// The name is the text the tests expect in error lines and in the dump. Clearing canRun makes the
// scheduler refuse new routines for this owner.
class FakeOwner : public RoutineOwner {
 public:
  explicit FakeOwner(std::string name) : name_(std::move(name)) {}
  std::string RoutineOwnerName() const override { return name_; }
  bool CanRunRoutines() const override { return canRun; }
  bool canRun = true;

 private:
  std::string name_;
};

// Counts destructions: a local of a routine shows when its frame is destroyed.
class Counted {
 public:
  explicit Counted(int* count) : count_(count) {}
  // Not copyable, so each local adds exactly one to the count when it goes.
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  ~Counted() { ++*count_; }

 private:
  int* count_;
};

// Where the frame loop is, and what the routines under test did, as "what frame:phase".
struct Probe {
  int frame = 0;
  std::string phase = "setup";
  std::vector<std::string> trace;
  // The frame and phase are read at the moment of the call: a mark "resumed" made in the routine
  // pass of frame 7 becomes "resumed 7:frame".
  void Mark(const std::string& what) { trace.push_back(what + " " + std::to_string(frame) + ":" + phase); }
};

// A frame loop as the engine runs it: clocks, physics steps of 0.02 s, per-frame calls
// (`onUpdate`), the routine pass, late calls (`onLate`), end of frame.
struct FrameLoop {
  void RunFrame() {
    ++probe.frame;
    const double scaled = kStep * timeScale;
    probe.phase = "begin";
    // Both clocks are passed apart: at time scale 0 the first argument is 0 while real time still
    // moves on by a full step.
    scheduler.BeginFrame(scaled, kStep);
    physicsTime += scaled;
    probe.phase = "physics";
    // The remainder is carried over. At scale 1, frame 1 leaves about 0.0167 s and runs nothing;
    // frame 2 reaches 0.0333 s, runs one step and keeps 0.0133 s. At scale 0 the sum never grows,
    // so no step runs.
    while (physicsTime >= kPhysicsStep) {
      physicsTime -= kPhysicsStep;
      ++physicsSteps;
      scheduler.ResumePhysicsStep();
    }
    probe.phase = "update";
    if (onUpdate) onUpdate();
    probe.phase = "frame";
    scheduler.ResumeFrame();
    probe.phase = "late";
    if (onLate) onLate();
    probe.phase = "end";
    scheduler.ResumeEndOfFrame();
    probe.phase = "idle";
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
  }

  RoutineScheduler scheduler;
  Probe probe;
  double timeScale = 1.0;
  double physicsTime = 0.0;
  int physicsSteps = 0;
  std::function<void()> onUpdate, onLate;
};

class RoutineTest : public ::testing::Test {
 protected:
  void RunFrame() { loop.RunFrame(); }
  void RunFrames(int count) { loop.RunFrames(count); }

  FakeOwner owner{"Player (Mover)"};
  FakeOwner other{"Enemy (Mover)"};
  FrameLoop loop;  // after the owners: destroyed first, while they still exist
  // These two references bind to members of the loop, so they have to be declared after it.
  RoutineScheduler& scheduler = loop.scheduler;
  Probe& probe = loop.probe;
};

// ---- Waits

enum class WaitKind { NextFrame, EndOfFrame, PhysicsStep, Seconds, RealSeconds, ZeroSeconds, NegativeSeconds, Until, UntilTrue };

// A coroutine keeps its parameters in its own frame, so the kind and the pointer last across the
// suspension; the Probe pointed to must outlive the routine. The two marks around the single wait
// show when it began and when it resumed.
Routine WaitOnce(Probe* probe, WaitKind kind) {
  probe->Mark("start");
  switch (kind) {
    case WaitKind::NextFrame: co_await NextFrame(); break;
    case WaitKind::EndOfFrame: co_await EndOfFrame(); break;
    case WaitKind::PhysicsStep: co_await NextPhysicsStep(); break;
    case WaitKind::Seconds: co_await WaitSeconds(0.09); break;
    case WaitKind::RealSeconds: co_await WaitRealSeconds(0.09); break;
    case WaitKind::ZeroSeconds: co_await WaitSeconds(0.0); break;
    case WaitKind::NegativeSeconds: co_await WaitRealSeconds(-1.0); break;
    // The condition is false when awaited in frame 1, so the routine suspends and is asked again
    // each frame until frame 4. The next case is true at once and goes on without suspending.
    case WaitKind::Until: co_await WaitUntil([probe] { return probe->frame >= 4; }); break;
    case WaitKind::UntilTrue: co_await WaitUntil([probe] { return probe->frame >= 1; }); break;
  }
  probe->Mark("resumed");
}

TEST_F(RoutineTest, EachWaitResumesInItsPhaseAndRealTimeGoesOnAtTimeScaleZero) {
  // Started in the per-frame calls of frame 1; physics steps of 0.02 s first run in frame 2.
  // At time scale 0 the engine passes no scaled time and runs no physics step.
  struct Case {
    const char* name;
    WaitKind kind;
    const char* resumed;        // at time scale 1
    const char* resumedPaused;  // at time scale 0; "" = not within 20 frames
  };
  // The 0.09 s rows work out as follows: the wait starts in frame 1 at about 0.0167 s and is due
  // at 0.1067 s. Frame 6 is at 0.1 s, still too early; frame 7 is at 0.1167 s and resumes it. The
  // end-of-frame row resumes in frame 1 itself, because that pass comes after the per-frame calls.
  const Case cases[] = {
      {"next frame", WaitKind::NextFrame, "resumed 2:frame", "resumed 2:frame"},
      {"end of frame", WaitKind::EndOfFrame, "resumed 1:end", "resumed 1:end"},
      {"physics step", WaitKind::PhysicsStep, "resumed 2:physics", ""},
      {"0.09 s of game time", WaitKind::Seconds, "resumed 7:frame", ""},
      {"0.09 s of real time", WaitKind::RealSeconds, "resumed 7:frame", "resumed 7:frame"},
      {"0 s: next frame", WaitKind::ZeroSeconds, "resumed 2:frame", "resumed 2:frame"},
      {"negative real seconds: next frame", WaitKind::NegativeSeconds, "resumed 2:frame", "resumed 2:frame"},
      {"condition, polled each frame", WaitKind::Until, "resumed 4:frame", "resumed 4:frame"},
      {"condition already true", WaitKind::UntilTrue, "resumed 1:update", "resumed 1:update"},
  };
  for (const Case& c : cases) {
    for (const double scale : {1.0, 0.0}) {
      SCOPED_TRACE(std::string(c.name) + (scale == 0.0 ? ", time scale 0" : ""));
      // A fresh owner and loop for each run, so frame numbers and clocks start at zero. The owner
      // is declared first and so is destroyed after the loop.
      FakeOwner o("Player (Mover)");
      FrameLoop run;
      run.timeScale = scale;
      run.onUpdate = [&] {
        if (run.probe.frame == 1) run.scheduler.Start(o, WaitOnce(&run.probe, c.kind));
      };
      run.RunFrames(20);
      const std::string expected = scale == 0.0 ? c.resumedPaused : c.resumed;
      std::vector<std::string> want = {"start 1:update"};
      if (!expected.empty()) want.push_back(expected);
      EXPECT_EQ(run.probe.trace, want);
      // A wait that did not resume must still be counted as running; one that resumed has also
      // ended, as nothing follows its second mark.
      EXPECT_EQ(run.scheduler.RunningCount(), expected.empty() ? 1u : 0u);
      run.scheduler.StopAll(o);
    }
  }
}

TEST_F(RoutineTest, RoutinePassResumesTimersThenNextFrameInSuspendOrderThenConditions) {
  // Start is given the lambda itself here, not a Routine made from it, so the captured name and
  // kind stay valid after the helper returns.
  auto start = [this](const char* name, WaitKind kind) {
    scheduler.Start(owner, [this, name, kind]() -> Routine {
      switch (kind) {
        case WaitKind::Until: co_await WaitUntil([this] { return probe.frame >= 2; }); break;
        case WaitKind::Seconds: co_await WaitSeconds(0.01); break;
        case WaitKind::RealSeconds: co_await WaitRealSeconds(0.01); break;
        default: co_await NextFrame(); break;
      }
      probe.Mark(name);
    });
  };
  // The start order is mixed on purpose: the condition comes first and still resumes last, and the
  // real timer starts before the game timer but resumes after it. Both timers are due at about
  // 0.0267 s, so frame 2, at 0.0333 s, finds them and all the others ready.
  loop.onUpdate = [&] {
    if (probe.frame != 1) return;
    start("condition", WaitKind::Until);
    start("frame A", WaitKind::NextFrame);
    start("real timer", WaitKind::RealSeconds);
    start("game timer", WaitKind::Seconds);
    start("frame B", WaitKind::NextFrame);
  };
  RunFrames(2);
  EXPECT_EQ(probe.trace, (std::vector<std::string>{"game timer 2:frame", "real timer 2:frame", "frame A 2:frame",
                                                   "frame B 2:frame", "condition 2:frame"}));
}

TEST_F(RoutineTest, RepeatedWaitsResumeOncePerRound) {
  int frames = 0, ends = 0, steps = 0, timers = 0;
  scheduler.Start(owner, [&]() -> Routine {
    for (;;) {
      // Counts before its wait, unlike the other three loops, so it is one ahead of them.
      ++frames;
      co_await NextFrame();
    }
  });
  scheduler.Start(owner, [&]() -> Routine {
    for (;;) {
      co_await EndOfFrame();
      ++ends;
    }
  });
  scheduler.Start(owner, [&]() -> Routine {
    for (;;) {
      co_await NextPhysicsStep();
      ++steps;
    }
  });
  // Waits far shorter than a frame: at most one resume per frame all the same.
  scheduler.Start(owner, [&]() -> Routine {
    for (;;) {
      // Each new wait is already due by the next frame, yet waiting again within a pass must not
      // make the routine run again in that same pass, or this loop would never let it finish.
      co_await WaitSeconds(1e-9);
      ++timers;
    }
  });
  RunFrames(30);
  EXPECT_EQ(frames, 31);  // the first step, then one per frame
  EXPECT_EQ(ends, 30);
  EXPECT_GT(loop.physicsSteps, 20);
  // Compared with the loop's own count, as adding up fractions of a second can move the last
  // physics step by one frame.
  EXPECT_EQ(steps, loop.physicsSteps);
  EXPECT_EQ(timers, 30);
}

TEST_F(RoutineTest, TimersResumeOnTheFirstFrameAtOrPastTheirWakeTime) {
  // Lengths off the frame grid, some past the wheel's 16 s span; the first 30 frames are paused.
  struct Case {
    double seconds;
    bool realTime;
  };
  // Each length ends about a third of a frame past a frame boundary: 0.505 s is 30.3 frames.
  // Rounding in the summed clocks therefore cannot decide which frame is the first one past the
  // wake time.
  const Case cases[] = {{0.505, false}, {1.005, false}, {2.305, true}, {17.005, false}, {40.005, false}, {40.005, true}};
  struct Result {
    double wake = 0.0, at = -1.0;
  };
  // Sized before any routine starts, because each routine keeps a pointer into this vector and
  // growing it would leave those pointers dangling.
  std::vector<Result> results(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    scheduler.Start(owner, [this, c = cases[i], r = &results[i]]() -> Routine {
      // Taken in the first step, just before the wait, from the same clock that the wait uses, so
      // the two ends can be compared directly.
      r->wake = (c.realTime ? scheduler.RealTime() : scheduler.GameTime()) + c.seconds;
      if (c.realTime) {
        co_await WaitRealSeconds(c.seconds);
      } else {
        co_await WaitSeconds(c.seconds);
      }
      r->at = c.realTime ? scheduler.RealTime() : scheduler.GameTime();
    });
  }
  loop.timeScale = 0.0;
  RunFrames(30);
  loop.timeScale = 1.0;
  // 2520 frames give 42 s of game time, enough for the longest wait of 40.005 s. The paused frames
  // before them add half a second to real time alone.
  RunFrames(60 * 42);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].seconds) + (cases[i].realTime ? " real" : " game"));
    // The resume may come up to one frame late but not early. A timer that never fired keeps its
    // -1 and fails here.
    EXPECT_GE(results[i].at, results[i].wake);
    EXPECT_LT(results[i].at, results[i].wake + kStep);
  }
}

TEST_F(RoutineTest, AFrameLongerThanTheWheelResumesTimersInWakeOrder) {
  for (const double seconds : {20.0, 5.0, 12.0}) {
    scheduler.Start(owner, [this, seconds]() -> Routine {
      co_await WaitRealSeconds(seconds);
      probe.Mark(std::to_string(static_cast<int>(seconds)));
    });
  }
  // One frame of 30 s of real time and no game time makes all three timers due in a single pass.
  // They were started as 20, 5, 12 and must resume as 5, 12, 20. The trace says "0:setup" because
  // the scheduler is called directly, without the loop.
  scheduler.BeginFrame(0.0, 30.0);
  scheduler.ResumeFrame();
  EXPECT_EQ(probe.trace, (std::vector<std::string>{"5 0:setup", "12 0:setup", "20 0:setup"}));
}

// ---- Starting

TEST_F(RoutineTest, FirstStepRunsInsideStartWithItsHandleAlreadyValid) {
  bool validInFirstStep = false;
  const RoutineHandle handle = scheduler.Start(owner, [&]() -> Routine {
    // The body runs before Start has returned its handle, so the routine can reach itself only
    // through CurrentRoutine, which must already count as running.
    validInFirstStep = scheduler.IsRunning(CurrentRoutine()) && &CurrentScheduler() == &scheduler;
    probe.Mark("first step");
    co_await NextFrame();
    probe.Mark("second step");
  });
  EXPECT_EQ(probe.trace, std::vector<std::string>{"first step 0:setup"});
  EXPECT_TRUE(validInFirstStep);
  EXPECT_TRUE(handle);
  EXPECT_EQ(scheduler.RunningCount(), 1u);
  RunFrame();
  // The second step ran to its end, and the handle held here now reads as ended though nobody
  // assigned to it: it asks about the routine's state on each use.
  EXPECT_FALSE(handle);
  EXPECT_EQ(scheduler.RunningCount(), 0u);

  // Ending within the first step: the handle comes back already ended.
  const RoutineHandle quick = scheduler.Start(owner, []() -> Routine { co_return; });
  EXPECT_FALSE(quick);
  EXPECT_FALSE(RoutineHandle());
}

Routine HoldToken(std::shared_ptr<int> token, bool* ran) {
  *ran = true;
  co_await NextFrame();
  ++*token;
}

TEST_F(RoutineTest, UnstartedRoutinesAreFreedUnrun) {
  auto token = std::make_shared<int>(0);
  bool ran = false;
  {
    // Calling the coroutine only builds its frame. The token is held from then on, but the body,
    // which would set the flag, waits for Start.
    Routine dropped = HoldToken(token, &ran);
    EXPECT_EQ(token.use_count(), 2);  // the frame holds its parameter
  }
  EXPECT_EQ(token.use_count(), 1);

  // A refused start must free the frame it was given, or the token's count would stay at 2. The
  // lambda form is refused too, without its body being entered.
  owner.canRun = false;
  EXPECT_FALSE(scheduler.Start(owner, HoldToken(token, &ran)));
  bool lambdaRan = false;
  EXPECT_FALSE(scheduler.Start(owner, [&]() -> Routine {
    lambdaRan = true;
    co_return;
  }));
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(lambdaRan);
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(RoutineTest, LambdaRoutineKeepsItsCapturesForItsWholeLife) {
  auto token = std::make_shared<int>(0);
  std::string seen;
  // A coroutine lambda reaches its captures through the closure object, not through copies in its
  // own frame. The scheduler therefore has to keep the closure alive across both waits; otherwise
  // the text, held on the heap for its length, would be read after being freed.
  scheduler.Start(owner, [this, &seen, token, text = std::string("a text too long for the small buffer")]() -> Routine {
    co_await NextFrame();
    co_await WaitSeconds(0.1);
    seen = text;
    ++*token;
    probe.Mark("done");
  });
  // One reference is the test's own, the other is in the stored closure.
  EXPECT_EQ(token.use_count(), 2);
  RunFrames(10);
  EXPECT_EQ(seen, "a text too long for the small buffer");
  EXPECT_EQ(*token, 1);
  EXPECT_EQ(token.use_count(), 1);  // the closure went with the routine
}

// ---- Stopping

TEST_F(RoutineTest, StoppingItselfEndsWhenTheStepReturns) {
  int destroyed = 0;
  bool handleAfterStop = true;
  bool resumed = false;
  const RoutineHandle handle = scheduler.Start(owner, [&]() -> Routine {
    Counted local(&destroyed);
    // A coroutine that is executing cannot be destroyed under its own feet. Stop therefore makes
    // the handle read as ended at once, while the step runs on to its next wait and the frame is
    // destroyed there, still inside Start.
    scheduler.Stop(CurrentRoutine());
    handleAfterStop = static_cast<bool>(CurrentRoutine());
    co_await NextFrame();
    resumed = true;
  });
  EXPECT_FALSE(handleAfterStop);
  EXPECT_FALSE(handle);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(scheduler.RunningCount(), 0u);
  RunFrames(3);
  EXPECT_FALSE(resumed);
  scheduler.Stop(handle);  // a dead handle: nothing
}

TEST_F(RoutineTest, StoppingOthersDuringAWalkNeverResumesThem) {
  int destroyed = 0;
  // Sized up front and captured by reference: the first steps run while later entries are still
  // empty, and the routines read them only in frame 1, when all three are filled.
  std::vector<RoutineHandle> handles(3);
  for (int i = 0; i < 3; ++i) {
    handles[i] = scheduler.Start(owner, [this, i, &handles, &destroyed]() -> Routine {
      Counted local(&destroyed);
      co_await NextFrame();
      probe.Mark("r" + std::to_string(i));
      if (i == 0) {
        scheduler.Stop(handles[2]);  // still ahead in this walk
        probe.Mark("r0 stopped r2");
      }
      // By now the first routine has suspended again for frame 2, so this stops a wait that was
      // made during the current walk.
      if (i == 1) scheduler.Stop(handles[0]);  // resumed already, suspended again
      co_await NextFrame();
      probe.Mark("again r" + std::to_string(i));
    });
  }
  // Resumes after the step that stopped r2 has returned, never nested inside it.
  scheduler.Start(other, [this, r2 = handles[2]]() -> Routine {
    co_await WaitRoutine(r2);
    probe.Mark("waiter of r2");
  });
  RunFrames(3);
  // The second entry comes from the same step as the stop, so the waiter, third, cannot have run
  // inside it. In frame 2 only the middle routine is left.
  EXPECT_EQ(probe.trace, (std::vector<std::string>{"r0 1:frame", "r0 stopped r2 1:frame", "waiter of r2 1:frame",
                                                   "r1 1:frame", "again r1 2:frame"}));
  // Two were stopped and one ran to its end; each must destroy its local exactly once.
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

// Runs its first step nested inside the parent's StartChild call, so it stops a routine that is in
// the middle of a step.
Routine StopTarget(RoutineScheduler* scheduler, RoutineHandle target, Probe* probe) {
  scheduler->Stop(target);
  probe->Mark("child stopped parent");
  co_await NextFrame();
  probe->Mark("child resumed");
}

TEST_F(RoutineTest, ParentStoppedByItsChildEndsWhenItsStepReturns) {
  int destroyed = 0;
  const RoutineHandle parent = scheduler.Start(owner, [&]() -> Routine {
    Counted local(&destroyed);
    const RoutineHandle child = StartChild(StopTarget(&scheduler, CurrentRoutine(), &probe));
    probe.Mark("parent after StartChild");  // the step goes on to its next suspension
    // The stopped parent gets as far as this wait, and its frame is destroyed here. The child is
    // not ended with it and resumes in frame 1.
    co_await WaitRoutine(child);
    probe.Mark("parent resumed");
  });
  EXPECT_FALSE(parent);
  EXPECT_EQ(destroyed, 1);
  RunFrames(2);
  EXPECT_EQ(probe.trace, (std::vector<std::string>{"child stopped parent 0:setup", "parent after StartChild 0:setup",
                                                   "child resumed 1:frame"}));
}

TEST_F(RoutineTest, StopAllEndsEveryRoutineOfTheOwnerAndOnlyThose) {
  int destroyed = 0;
  int otherFrames = 0;
  std::vector<RoutineHandle> mine;
  for (int i = 0; i < 3; ++i) {
    mine.push_back(scheduler.Start(owner, [&]() -> Routine {
      Counted local(&destroyed);
      for (;;) co_await NextFrame();
    }));
  }
  scheduler.Start(other, [&]() -> Routine {
    for (;;) {
      ++otherFrames;
      co_await NextFrame();
    }
  });
  // A waiter on another owner resumes after the whole StopAll, inside that call.
  int destroyedWhenWaiterRan = -1;
  // Waits for just the first routine, yet must see all three destroyed: waking it as soon as that
  // one ended would record 1.
  scheduler.Start(other, [&]() -> Routine {
    co_await WaitRoutine(mine[0]);
    destroyedWhenWaiterRan = destroyed;
  });
  RunFrame();
  scheduler.StopAll(owner);
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(destroyedWhenWaiterRan, 3);
  for (const RoutineHandle& h : mine) EXPECT_FALSE(h);
  // The waiter has ended inside StopAll, so what remains is the counting loop. That loop reaches 4
  // from its first step and three frames.
  EXPECT_EQ(scheduler.RunningCount(), 1u);
  RunFrames(2);
  EXPECT_EQ(otherFrames, 4);
  scheduler.StopAll(owner);  // nothing left: nothing happens
}

TEST_F(RoutineTest, StopAllFromInsideARoutineOfThatOwner) {
  int destroyed = 0;
  // The first deactivates its own owner in its second step; the second is later in that walk.
  scheduler.Start(owner, [&]() -> Routine {
    Counted local(&destroyed);
    co_await NextFrame();
    // The calling routine is itself among those stopped, so it still makes its next mark and ends
    // at the following wait. The second routine is due in the same walk and must be dropped before
    // its turn.
    scheduler.StopAll(owner);
    probe.Mark("after StopAll");
    co_await NextFrame();
    probe.Mark("never");
  });
  scheduler.Start(owner, [&]() -> Routine {
    Counted local(&destroyed);
    co_await NextFrame();
    probe.Mark("never either");
  });
  RunFrames(3);
  EXPECT_EQ(probe.trace, std::vector<std::string>{"after StopAll 1:frame"});
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(RoutineTest, OwnerDestroyedWithRoutinesRunningStopsThemWithAnError) {
  CaptureLog log;
  int destroyed = 0;
  {
    // Goes out of scope before the scheduler does, with its routine suspended. The count is
    // declared outside this block because the routine's local writes to it while the owner is
    // being destroyed.
    FakeOwner temporary("Temporary (Mover)");
    scheduler.Start(temporary, [&]() -> Routine {
      Counted local(&destroyed);
      for (;;) co_await NextFrame();
    });
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(scheduler.RunningCount(), 0u);
  EXPECT_EQ(log.Count("still running"), 1u);
  // One more round of passes shows that no entry of the destroyed owner is left to resume.
  RunFrame();
}

// ---- Faults

enum class Fault { FirstStep, LaterStep, PolledPredicate, PredicateAtAwait, NotAStdException };

Routine Faulty(Fault fault, int* destroyed, Probe* probe) {
  // Built before the first possible throw, so each fault has a local to unwind.
  Counted local(destroyed);
  // Thrown before any suspension, so this one surfaces inside Start, while the others surface in a
  // later routine pass.
  if (fault == Fault::FirstStep) throw std::runtime_error("first step");
  co_await NextFrame();
  switch (fault) {
    case Fault::LaterStep: throw std::runtime_error("later step");
    case Fault::PolledPredicate:
      co_await WaitUntil([probe]() -> bool {
        if (probe->frame >= 3) throw std::runtime_error("polled predicate");
        return false;
      });
      break;
    case Fault::PredicateAtAwait:
      co_await WaitUntil([]() -> bool { throw std::runtime_error("predicate at await"); });
      break;
    // An int carries no message, so the log has to fall back on "unknown exception".
    case Fault::NotAStdException: throw 42;
    case Fault::FirstStep: break;
  }
  probe->Mark("never");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyItsRoutineWithAnErrorAndWakesItsWaiters) {
  const std::pair<Fault, const char*> cases[] = {
      {Fault::FirstStep, "first step"},
      {Fault::LaterStep, "later step"},
      {Fault::PolledPredicate, "polled predicate"},
      {Fault::PredicateAtAwait, "predicate at await"},
      {Fault::NotAStdException, "unknown exception"},
  };
  for (const auto& [fault, what] : cases) {
    SCOPED_TRACE(what);
    CaptureLog log;
    int destroyed = 0;
    int beats = 0;
    // The fixture's loop serves all the cases and its frame count runs on, so the trace is emptied
    // to hold this case alone.
    probe.trace.clear();
    const RoutineHandle bystander = scheduler.Start(other, [&]() -> Routine {
      for (;;) {
        co_await NextFrame();
        ++beats;
      }
    });
    const RoutineHandle faulty = scheduler.Start(owner, Faulty(fault, &destroyed, &probe));
    // With the first-step fault the routine is already over when this wait begins, so the waiter
    // marks at once; in the other cases it suspends and is woken by the failure. Either way it
    // leaves one mark.
    scheduler.Start(other, [this, faulty]() -> Routine {
      co_await WaitRoutine(faulty);
      probe.Mark("waiter");
    });
    RunFrames(4);
    EXPECT_EQ(log.Lines(LogLevel::Error),
              std::vector<std::string>{std::string("Exception in routine of Player (Mover): ") + what});
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(faulty);
    EXPECT_EQ(probe.trace.size(), 1u);  // the waiter, nothing from the faulted routine
    EXPECT_EQ(beats, 4);
    // The bystander loops forever and writes to a counter local to this iteration, so it has to
    // end before that counter does.
    scheduler.Stop(bystander);
  }
}

// ---- Waiting on routines and signals

TEST_F(RoutineTest, WaiterResumesRightAfterTheRoutineEndsInTheSameFrame) {
  const RoutineHandle worker = scheduler.Start(owner, [this]() -> Routine {
    // Started at time 0 and due at 0.09 s: frame 5 is at about 0.083 s and frame 6 at 0.1 s, hence
    // "6:frame" in the trace.
    co_await WaitSeconds(0.09);
    probe.Mark("worker ends");
  });
  scheduler.Start(other, [this, worker]() -> Routine {
    co_await WaitRoutine(worker);
    probe.Mark("waiter");
    // Neither this ended handle nor the empty one below may suspend, which is why the last mark
    // falls in the same frame as the one before.
    co_await WaitRoutine(worker);  // ended: no suspension
    co_await WaitRoutine(RoutineHandle());
    probe.Mark("waiter again");
  });
  // Stopped from outside any routine: its waiter runs inside the Stop call.
  const RoutineHandle stopped = scheduler.Start(owner, []() -> Routine {
    for (;;) co_await NextFrame();
  });
  scheduler.Start(other, [this, stopped]() -> Routine {
    co_await WaitRoutine(stopped);
    probe.Mark("waiter of stopped");
  });
  RunFrames(2);
  // Set by hand, as the loop is between frames; it labels the mark that the waiter makes inside
  // the Stop call below.
  probe.phase = "late";
  scheduler.Stop(stopped);
  RunFrames(8);
  EXPECT_EQ(probe.trace, (std::vector<std::string>{"waiter of stopped 2:late", "worker ends 6:frame",
                                                   "waiter 6:frame", "waiter again 6:frame"}));
}

TEST_F(RoutineTest, ALongChainOfWaitersUnwindsWithoutNesting) {
  // Each waits for the previous; all resume in one frame, in order, one after another.
  constexpr int kCount = 10000;
  int next = 0;
  bool inOrder = true;
  RoutineHandle previous = scheduler.Start(owner, [&]() -> Routine {
    co_await NextFrame();
    ++next;
  });
  for (int i = 1; i <= kCount; ++i) {
    previous = scheduler.Start(owner, [&, i, previous]() -> Routine {
      co_await WaitRoutine(previous);
      // The head of the chain raises the number to 1, so waiter 1 must find 1, waiter 2 must find
      // 2, and so on. The index is captured by value because the loop variable is gone when this
      // runs.
      inOrder = inOrder && next == i;
      ++next;
    });
  }
  RunFrame();
  EXPECT_EQ(next, kCount + 1);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

Routine Child(Probe* probe, bool wait) {
  probe->Mark("child first");
  if (wait) {
    co_await NextFrame();
  }
  probe->Mark("child done");
}

TEST_F(RoutineTest, ARoutineAwaitsItsChild) {
  scheduler.Start(owner, [this]() -> Routine {
    probe.Mark("parent");
    co_await WaitRoutine(StartChild(Child(&probe, true)));
    probe.Mark("parent after waiting child");
    // This child is over before StartChild returns, so the wait receives an ended handle and the
    // parent goes on in the same step.
    co_await WaitRoutine(StartChild(Child(&probe, false)));  // ends in its first step
    probe.Mark("parent after quick child");
  });
  RunFrames(2);
  EXPECT_EQ(probe.trace, (std::vector<std::string>{"parent 0:setup", "child first 0:setup", "child done 1:frame",
                                                   "parent after waiting child 1:frame", "child first 1:frame",
                                                   "child done 1:frame", "parent after quick child 1:frame"}));

  // A child runs on its parent's owner: stopping the owner ends both.
  int destroyed = 0;
  scheduler.Start(owner, [&]() -> Routine {
    Counted local(&destroyed);
    co_await WaitRoutine(StartChild(Child(&probe, true)));
  });
  // The parent and its child; the parent of the first half has already ended.
  EXPECT_EQ(scheduler.RunningCount(), 2u);
  scheduler.StopAll(owner);
  // The parent alone holds a counted local, so the child's end shows in the running count below.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(scheduler.RunningCount(), 0u);

  CaptureLog log;
  // With no routine step under way there is no parent to take an owner from, so the call gives
  // back an empty handle and logs an error.
  EXPECT_FALSE(StartChild(Child(&probe, true)));  // outside any routine
  EXPECT_EQ(log.Count("StartChild called outside a routine step"), 1u);
}

TEST_F(RoutineTest, SignalResumesInTheRoutinePassAfterItFires) {
  Signal signal;
  // The routine captures a copy of the signal, and firing the original still wakes it: copies
  // share one state.
  scheduler.Start(owner, [this, signal]() -> Routine {
    co_await WaitSignal(signal);
    probe.Mark("signaled");
    co_await WaitSignal(signal);  // fired already: no suspension
    probe.Mark("again");
  });
  RunFrames(2);
  EXPECT_TRUE(probe.trace.empty());
  loop.onLate = [&] {
    // The late calls come after the routine pass of frame 3, so the waiter has to wait for the
    // pass of frame 4.
    if (probe.frame == 3) signal.Fire();
  };
  RunFrames(3);
  EXPECT_TRUE(signal.Fired());
  EXPECT_EQ(probe.trace, (std::vector<std::string>{"signaled 4:frame", "again 4:frame"}));
  signal.Fire();  // a second time: nothing
}

TEST_F(RoutineTest, SignalWaitersStayUntilStoppedWhenTheSignalIsDroppedOrStoppedBeforeFiring) {
  int destroyed = 0;
  RoutineHandle orphan;
  {
    Signal dropped;
    // Once the block ends, the copy in this routine's closure is the only one left and nothing can
    // fire it. The routine must neither wake nor end by itself, and stopping it must still destroy
    // its frame.
    orphan = scheduler.Start(owner, [&destroyed, dropped]() -> Routine {
      Counted local(&destroyed);
      co_await WaitSignal(dropped);
    });
  }
  Signal kept;
  const RoutineHandle stopped = scheduler.Start(owner, [this, kept]() -> Routine {
    co_await WaitSignal(kept);
    probe.Mark("never");
  });
  RunFrames(3);
  EXPECT_TRUE(orphan);
  scheduler.Stop(orphan);
  EXPECT_EQ(destroyed, 1);
  // Stopped while it is suspended on the signal, so the signal must not keep it as a waiter when
  // it fires next.
  scheduler.Stop(stopped);
  kept.Fire();  // its waiter is gone: nothing to wake
  RunFrames(2);
  EXPECT_TRUE(probe.trace.empty());
}

TEST_F(RoutineTest, DebugDumpNamesOwnersAndWaits) {
  scheduler.Start(owner, []() -> Routine { co_await NextFrame(); });
  scheduler.Start(other, []() -> Routine { co_await WaitSeconds(5.0); });
  const std::string dump = scheduler.DebugDump();
  EXPECT_NE(dump.find("2 routine(s) running"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Player (Mover): waits for next frame"), std::string::npos) << dump;
  // The dump gives the time at which the wait ends, not its length; both are 5 here because the
  // routine starts at game time 0.
  EXPECT_NE(dump.find("Enemy (Mover): waits for game time 5"), std::string::npos) << dump;
}

}  // namespace
}  // namespace engine
