#pragma once
// BulletMirror: the bodies of a running game's physics world, copied into a Bullet world of
// Bullet's own defaults (its collision configuration, dispatcher, DBVT broadphase and
// sequential impulse solver; its default filters: static and kinematic objects never pair with
// each other, triggers pair with everything but triggers), so that a benchmark can step the
// same bodies on Bullet alone beside the game, in the same run.
//
//   BulletMirror mirror;
//   engine.RunFrame(...);              // the game steps its world
//   mirror.Sync(*physics.BulletWorld());  // untimed: objects, kinds, poses, velocities, joints
//   mirror.Step();                     // timed: one 0.02 s step
//
// Sync makes the copy match the source as it is now: objects that came are added, objects that
// went are removed, a body whose kind changed (static, kinematic, dynamic, trigger) is added
// again with Bullet's filter for the new kind, and every pose, velocity, mass, gravity, flag and
// sleep state is copied; cone-twist joints are copied with their frames and limits. Shapes are
// the source's own (never freed while the source holds them; Sync runs before each Step).

#include <memory>
#include <unordered_map>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btTypedConstraint;

namespace bench_game {

class BulletMirror {
 public:
  BulletMirror();
  ~BulletMirror();
  BulletMirror(const BulletMirror&) = delete;
  BulletMirror& operator=(const BulletMirror&) = delete;

  void Sync(const btDiscreteDynamicsWorld& source);
  void Step();
  int Objects() const { return static_cast<int>(objects_.size()); }

 private:
  struct Copy;
  void Remove(Copy& copy);

  std::unique_ptr<btCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unordered_map<const btCollisionObject*, std::unique_ptr<Copy>> objects_;
  std::unordered_map<const btTypedConstraint*, std::unique_ptr<btTypedConstraint>> joints_;
  unsigned generation_ = 0;
};

}  // namespace bench_game
