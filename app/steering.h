#pragma once
// Steering: where the bot wants the tornado to be across the lane, from what lies ahead.
// Pure arithmetic on a snapshot of the track, so that the same snapshot always gives the same
// answer (the bot's runs are reproducible frame for frame).
//
// Candidates are the points of the lane [-laneHalfWidth, laneHalfWidth] every `step`; a
// candidate is refused when the tornado's body there would touch a hole that lies within
// `holeLookahead` ahead (or is still beside it), or when reaching it would cross a hole within
// `crossingDistance`. The others score the props ahead that the
// tornado's range would take there, nearer and larger props weighing more, less a small cost
// for moving; the best score wins, and the present target is kept unless another beats it
// clearly, so the tornado does not weave between two equal choices.

#include <vector>

namespace app {

struct SteeringProp {
  float x = 0.0f;
  float z = 0.0f;
  int size = 0;  // the prop's size class, 0 for the smallest
};

struct SteeringHole {
  float x = 0.0f;
  float z = 0.0f;
  float halfWidth = 0.0f;  // half the hole trigger's size across the lane
  float halfDepth = 0.0f;  // half its size along the track
};

struct SteeringInput {
  float x = 0.0f;              // the tornado's position
  float z = 0.0f;
  float bodyRadius = 0.6f;     // the tornado body's radius across the lane
  float rangeRadius = 1.5f;    // how far from its axis the tornado takes props
  float laneHalfWidth = 4.0f;  // the player's x limit
  float propLookahead = 14.0f;
  float holeLookahead = 12.0f;
  // Holes nearer than this are passed on the side the tornado is on: it never goes through one.
  float crossingDistance = 6.0f;
  float previousTarget = 0.0f;
  std::vector<SteeringProp> props;
  std::vector<SteeringHole> holes;
};

class Steering {
 public:
  static constexpr float kStep = 0.25f;
  static constexpr float kHoleMargin = 0.7f;
  // The x the tornado should head for.
  static float ChooseX(const SteeringInput& input);
  // True when the tornado's body at x would touch one of the holes ahead.
  static bool Blocked(const SteeringInput& input, float x);
  // True when heading from the tornado's x to x would cross a hole near ahead.
  static bool Crosses(const SteeringInput& input, float x);
};

}  // namespace app
