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
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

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
// switched to dynamic, a step, and back to kinematic. Only the switches are timed.
void BM_CatchSwitch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine engine;
  engine.AddSystem<engine::PhysicsWorld>();
  auto& floor = engine.CreateObject("Floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<engine::BoxCollider>().SetSize({200, 1, 200});
  std::vector<engine::Rigidbody*> caught;
  for (int i = 0; i < 1000 + n; ++i) {
    auto& prop = engine.CreateObject("Prop");
    prop.transform().SetPosition({static_cast<float>(i % 40) * 1.5f - 30.0f, 0.25f,
                                  static_cast<float>(i / 40) * 1.5f - 30.0f});
    prop.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    auto& body = prop.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    if (i % ((1000 + n) / n) == 0 && static_cast<int>(caught.size()) < n) caught.push_back(&body);
  }
  for (int i = 0; i < 10; ++i) engine.RunFrame(kStep);
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (auto* body : caught) body->SetIsKinematic(false);
    const auto t1 = Clock::now();
    engine.RunFrame(kStep);
    const auto t2 = Clock::now();
    for (auto* body : caught) body->SetIsKinematic(true);
    const auto t3 = Clock::now();
    engine.RunFrame(kStep);
    state.SetIterationTime(std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count());
  }
  state.counters["per_switch"] = benchmark::Counter(static_cast<double>(2 * n),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_StepOurs)->Arg(2000)->ComputeStatistics("min", Min)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRawBullet)->Arg(2000)->ComputeStatistics("min", Min)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatchSwitch)->Arg(100)->UseManualTime()->ComputeStatistics("min", Min)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
