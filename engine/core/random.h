#pragma once
// A seedable source of random numbers that gives the same sequence for a seed on every
// platform and standard library: Mersenne Twister bits (fixed by the C++ standard) mapped
// to values by hand, never through std::uniform_*_distribution.

#include <cstdint>
#include <random>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Random {
 public:
  explicit Random(uint32_t seed);
  // Restarts the sequence of `seed`.
  void Seed(uint32_t seed);

  // In [0, 1], both ends included.
  float Value();
  // In [min, max], both ends included (the bounds may come in either order).
  float Range(float min, float max);
  // In [min, maxExclusive); min itself when maxExclusive <= min.
  int Range(int min, int maxExclusive);
  // A point in the unit ball (length <= 1), uniformly distributed over its volume.
  glm::vec3 InsideUnitSphere();
  // A rotation uniformly distributed over all rotations (a unit quaternion).
  glm::quat Rotation();

 private:
  uint32_t NextBits() { return static_cast<uint32_t>(engine_()); }
  // In [-1, 1].
  float Signed() { return Value() * 2.f - 1.f; }

  std::mt19937 engine_;
};

}  // namespace engine
