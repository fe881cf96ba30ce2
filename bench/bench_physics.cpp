// Physics step costs: our layer against the same scene built directly on Bullet, and the cost
// of catching props (switching resting kinematic props to dynamic and back in place).
//
// The step scene: `range(0)` small dynamic boxes (0.5 m) spread on a floor, kept awake, plus
// 50 kinematic boxes moved every step in a lane of their own and 20 static triggers lying
// among the boxes. Both versions use the same Bullet configuration and settle for 100 steps
// before timing; one iteration is one 0.02 s step.
//
// On a shared machine compare the best runs:
//   bench_physics --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
// and read the "_min" rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace {

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

constexpr int kMovers = 50;
constexpr int kTriggers = 20;
constexpr int kSettleSteps = 100;
constexpr float kStep = 0.02f;

int Side(int boxes) { return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(boxes)))); }

// Where box i of n starts: a grid with 1 m spacing, 0.1 m above the floor.
glm::vec3 BoxStart(int i, int n) {
  const int side = Side(n);
  const float half = static_cast<float>(side) * 0.5f;
  return {static_cast<float>(i % side) - half, 0.35f, static_cast<float>(i / side) - half};
}

glm::vec3 TriggerAt(int i, int n) {
  const float half = static_cast<float>(Side(n)) * 0.5f;
  return {static_cast<float>(i % 5) * half * 0.4f - half * 0.8f, 0.5f,
          static_cast<float>(i / 5) * half * 0.4f - half * 0.6f};
}

// Mover i at step s: slides back and forth along x in a lane beyond the boxes.
glm::vec3 MoverAt(int i, int64_t step, int n) {
  const float half = static_cast<float>(Side(n)) * 0.5f;
  const float phase = static_cast<float>(step) * kStep + static_cast<float>(i) * 0.3f;
  return {static_cast<float>(i) * 1.5f - 37.0f + 2.0f * std::sin(phase), 0.25f, half + 3.0f};
}

void BM_StepOurs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine engine;
  engine.AddSystem<engine::PhysicsWorld>();
  auto& floor = engine.CreateObject("Floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<engine::BoxCollider>().SetSize({400, 1, 400});
  for (int i = 0; i < n; ++i) {
    auto& box = engine.CreateObject("Box");
    box.transform().SetPosition(BoxStart(i, n));
    box.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    auto& body = box.AddComponent<engine::Rigidbody>();
    body.SetSleepThreshold(0.0f);
    body.SetAngularDrag(0.0f);
  }
  std::vector<engine::Rigidbody*> movers;
  for (int i = 0; i < kMovers; ++i) {
    auto& mover = engine.CreateObject("Mover");
    mover.transform().SetPosition(MoverAt(i, 0, n));
    mover.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    auto& body = mover.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    movers.push_back(&body);
  }
  for (int i = 0; i < kTriggers; ++i) {
    auto& zone = engine.CreateObject("Zone");
    zone.transform().SetPosition(TriggerAt(i, n));
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.SetSize({2, 1, 2});
    box.SetIsTrigger(true);
  }
  int64_t step = 0;
  auto run = [&] {
    ++step;
    for (int i = 0; i < kMovers; ++i) movers[static_cast<size_t>(i)]->MovePosition(MoverAt(i, step, n));
    engine.RunFrame(kStep);
  };
  for (int i = 0; i < kSettleSteps; ++i) run();
  for (auto _ : state) run();
}

// The same scene with Bullet alone: what our layer is measured against.
void BM_StepRawBullet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  auto addBody = [&](btCollisionShape* shape, float mass, const glm::vec3& at) -> btRigidBody* {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
    auto body = std::make_unique<btRigidBody>(info);
    btRigidBody* raw = body.get();
    objects.push_back(std::move(body));
    return raw;
  };
  shapes.push_back(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)));
  world.addRigidBody(addBody(shapes.back().get(), 0, {0, -0.5f, 0}));
  shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f)));
  btCollisionShape* small = shapes.back().get();
  for (int i = 0; i < n; ++i) {
    btRigidBody* box = addBody(small, 1, BoxStart(i, n));
    box->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(box);
  }
  std::vector<btRigidBody*> movers;
  for (int i = 0; i < kMovers; ++i) {
    btRigidBody* mover = addBody(small, 0, MoverAt(i, 0, n));
    mover->setCollisionFlags(mover->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    mover->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(mover);
    movers.push_back(mover);
  }
  shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 0.5f, 1)));
  for (int i = 0; i < kTriggers; ++i) {
    auto zone = std::make_unique<btCollisionObject>();
    zone->setCollisionShape(shapes.back().get());
    zone->setCollisionFlags(zone->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    const glm::vec3 at = TriggerAt(i, n);
    zone->getWorldTransform().setOrigin(btVector3(at.x, at.y, at.z));
    world.addCollisionObject(zone.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::DefaultFilter);
    objects.push_back(std::move(zone));
  }
  int64_t step = 0;
  auto run = [&] {
    ++step;
    for (int i = 0; i < kMovers; ++i) {
      const glm::vec3 p = MoverAt(i, step, n);
      movers[static_cast<size_t>(i)]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    }
    world.stepSimulation(kStep, 0);
  };
  for (int i = 0; i < kSettleSteps; ++i) run();
  for (auto _ : state) run();
  for (auto& object : objects) world.removeCollisionObject(object.get());
}

// `range(0)` kinematic props resting on a floor among 1,000 others are caught in one frame:
// switched to dynamic, a step, back to kinematic, a step. The whole switch is timed: the flag
// flips and what they cost the two steps (pairs made and dropped, the caught props simulated
// for their step), that is the two frames less the same two frames of a world where nothing is
// switched, measured alternately in the same run. "per_switch" is that time per switch;
// "flags_only" the flag flips alone.
void BM_CatchSwitch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  struct World {
    engine::Engine engine;
    std::vector<engine::Rigidbody*> caught;
  };
  auto make = [n] {
    auto w = std::make_unique<World>();
    w->engine.AddSystem<engine::PhysicsWorld>();
    auto& floor = w->engine.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({200, 1, 200});
    for (int i = 0; i < 1000 + n; ++i) {
      auto& prop = w->engine.CreateObject("Prop");
      prop.transform().SetPosition({static_cast<float>(i % 40) * 1.5f - 30.0f, 0.25f,
                                    static_cast<float>(i / 40) * 1.5f - 30.0f});
      prop.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
      auto& body = prop.AddComponent<engine::Rigidbody>();
      body.SetIsKinematic(true);
      if (i % ((1000 + n) / n) == 0 && static_cast<int>(w->caught.size()) < n) w->caught.push_back(&body);
    }
    for (int i = 0; i < 10; ++i) w->engine.RunFrame(kStep);
    return w;
  };
  auto switched = make();
  auto still = make();
  using Clock = std::chrono::steady_clock;
  Clock::duration whole{};
  Clock::duration baseline{};
  Clock::duration flags{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (auto* body : switched->caught) body->SetIsKinematic(false);
    auto t1 = Clock::now();
    switched->engine.RunFrame(kStep);
    auto t2 = Clock::now();
    for (auto* body : switched->caught) body->SetIsKinematic(true);
    auto t3 = Clock::now();
    switched->engine.RunFrame(kStep);
    auto t4 = Clock::now();
    flags += (t1 - t0) + (t3 - t2);
    whole += t4 - t0;
    state.SetIterationTime(std::chrono::duration<double>(t4 - t0).count());
    const auto b0 = Clock::now();
    still->engine.RunFrame(kStep);
    still->engine.RunFrame(kStep);
    baseline += Clock::now() - b0;
  }
  const double switches = 2.0 * n * static_cast<double>(state.iterations());
  // Seconds, shown as such by the benchmark's output (1.5e-06 is 1.5 us).
  state.counters["per_switch"] = std::chrono::duration<double>(whole - baseline).count() / switches;
  state.counters["flags_only"] = std::chrono::duration<double>(flags).count() / switches;
}

// ---- Resting props: the per-step cost must grow linearly with their number ------------------
//
// A track as the levels build it: blocks 10 m long, each a static floor, two kerbs and a
// static trigger over the whole block, carrying up to 99 kinematic props (0.7 m boxes on a
// 0.8 m grid, so that their fattened boxes overlap their neighbours') that rest and are never
// moved; one kinematic "tornado" with a trigger riding on it slides along the track. The time
// per prop ("per_prop") must stay flat from 250 to 2,000 props; "pairs" is the number of pairs
// the broadphase keeps.

constexpr int kPropsPerBlock = 99;
constexpr float kBlockLength = 10.0f;

glm::vec3 RestingPropAt(int i) {
  const int block = i / kPropsPerBlock;
  const int slot = i % kPropsPerBlock;
  return {static_cast<float>(slot % 9) * 0.8f - 3.2f, 0.35f,
          static_cast<float>(block) * kBlockLength + static_cast<float>(slot / 9) * 0.8f - 4.0f};
}

int Blocks(int props) { return (props + kPropsPerBlock - 1) / kPropsPerBlock; }

glm::vec3 TornadoAt(int64_t step, int props) {
  const float length = static_cast<float>(Blocks(props)) * kBlockLength;
  const float z = std::fmod(static_cast<float>(step) * kStep * 6.0f, length) - 5.0f;
  return {std::sin(static_cast<float>(step) * kStep) * 3.0f, 1.0f, z};
}

void BM_RestingPropsOurs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine engine;
  auto& physics = engine.AddSystem<engine::PhysicsWorld>();
  for (int b = 0; b < Blocks(n); ++b) {
    const float z = static_cast<float>(b) * kBlockLength;
    auto& block = engine.CreateObject("Block");
    block.transform().SetPosition({0, 0, z});
    auto& zone = block.AddComponent<engine::BoxCollider>();
    zone.SetSize({10, 8, 10});
    zone.SetCenter({0, 4, 0});
    zone.SetIsTrigger(true);
    for (const auto& [x, y, w, h] : {std::tuple{0.0f, -0.5f, 10.0f, 1.0f}, std::tuple{-5.25f, -0.3f, 0.5f, 1.0f},
                                     std::tuple{5.25f, -0.3f, 0.5f, 1.0f}}) {
      auto& piece = engine.CreateObject("Floor");
      piece.transform().SetPosition({x, y, z});
      piece.AddComponent<engine::BoxCollider>().SetSize({w, h, kBlockLength});
    }
  }
  for (int i = 0; i < n; ++i) {
    auto& prop = engine.CreateObject("Prop");
    prop.transform().SetPosition(RestingPropAt(i));
    prop.AddComponent<engine::BoxCollider>().SetSize({0.7f, 0.7f, 0.7f});
    prop.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  }
  auto& tornado = engine.CreateObject("Tornado");
  tornado.transform().SetPosition(TornadoAt(0, n));
  auto& tornadoBody = tornado.AddComponent<engine::Rigidbody>();
  tornadoBody.SetIsKinematic(true);
  tornado.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
  auto& range = engine.CreateObject("Range");
  range.transform().SetParent(&tornado.transform(), false);
  auto& rangeZone = range.AddComponent<engine::SphereCollider>();
  rangeZone.SetRadius(1.5f);
  rangeZone.SetIsTrigger(true);
  int64_t step = 0;
  auto run = [&] {
    ++step;
    tornadoBody.MovePosition(TornadoAt(step, n));
    engine.RunFrame(kStep);
  };
  for (int i = 0; i < kSettleSteps; ++i) run();
  for (auto _ : state) run();
  state.counters["per_prop"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
  state.counters["pairs"] = static_cast<double>(physics.Stats().broadphasePairs);
}

// The same track on Bullet alone, with Bullet's default filters (static and kinematic objects
// never pair with each other).
void BM_RestingPropsRawBullet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  auto shape = [&](glm::vec3 half) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
    return shapes.back().get();
  };
  auto addStatic = [&](btCollisionShape* s, const glm::vec3& at, bool trigger) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(s);
    object->getWorldTransform().setOrigin(btVector3(at.x, at.y, at.z));
    if (trigger) {
      object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(object.get(), btBroadphaseProxy::SensorTrigger,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger);
    } else {
      world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    objects.push_back(std::move(object));
  };
  auto addKinematic = [&](btCollisionShape* s, const glm::vec3& at) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s);
    info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    btRigidBody* raw = body.get();
    world.addRigidBody(raw);
    objects.push_back(std::move(body));
    return raw;
  };
  btCollisionShape* zone = shape({5, 4, 5});
  btCollisionShape* floor = shape({5, 0.5f, kBlockLength * 0.5f});
  btCollisionShape* kerb = shape({0.25f, 0.5f, kBlockLength * 0.5f});
  btCollisionShape* box = shape({0.35f, 0.35f, 0.35f});
  for (int b = 0; b < Blocks(n); ++b) {
    const float z = static_cast<float>(b) * kBlockLength;
    addStatic(zone, {0, 4, z}, true);
    addStatic(floor, {0, -0.5f, z}, false);
    addStatic(kerb, {-5.25f, -0.3f, z}, false);
    addStatic(kerb, {5.25f, -0.3f, z}, false);
  }
  for (int i = 0; i < n; ++i) addKinematic(box, RestingPropAt(i))->setActivationState(ISLAND_SLEEPING);
  shapes.push_back(std::make_unique<btSphereShape>(0.5f));
  btRigidBody* tornado = addKinematic(shapes.back().get(), TornadoAt(0, n));
  tornado->setActivationState(DISABLE_DEACTIVATION);
  shapes.push_back(std::make_unique<btSphereShape>(1.5f));
  auto range = std::make_unique<btCollisionObject>();
  range->setCollisionShape(shapes.back().get());
  range->setCollisionFlags(range->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  range->setActivationState(DISABLE_DEACTIVATION);
  world.addCollisionObject(range.get(), btBroadphaseProxy::SensorTrigger,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger);
  int64_t step = 0;
  auto run = [&] {
    ++step;
    const glm::vec3 p = TornadoAt(step, n);
    tornado->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    range->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    world.stepSimulation(kStep, 0);
  };
  for (int i = 0; i < kSettleSteps; ++i) run();
  for (auto _ : state) run();
  state.counters["per_prop"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
  state.counters["pairs"] = static_cast<double>(broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
  world.removeCollisionObject(range.get());
  for (auto& object : objects) world.removeCollisionObject(object.get());
}

}  // namespace

BENCHMARK(BM_StepOurs)->Arg(2000)->ComputeStatistics("min", Min)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRawBullet)->Arg(2000)->ComputeStatistics("min", Min)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestingPropsOurs)->RangeMultiplier(2)->Range(250, 2000)->ComputeStatistics("min", Min)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestingPropsRawBullet)->RangeMultiplier(2)->Range(250, 2000)->ComputeStatistics("min", Min)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CatchSwitch)->Arg(100)->UseManualTime()->ComputeStatistics("min", Min)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
