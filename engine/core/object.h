#pragma once
// Object: the base of everything the scene owns (scene objects and components).
// It carries a name and a life token that `Ref<T>` checks, so a handle to a destroyed
// object tests false instead of dangling.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
// Shared between an object and every Ref to it; outlives the object while Refs remain.
// `id` names the object for good: ids are never reused within a process, so a Ref to a dead
// object never matches a new object that the allocator placed at the same address.
struct LifeToken {
  LifeToken();
  bool alive = true;
  uint64_t id;
};
}  // namespace detail

class Engine;

class Object {
 public:
  Object();
  // Shares another object's life (a transform lives and dies with its scene object).
  explicit Object(std::shared_ptr<detail::LifeToken> life);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The object's name; a component reports the name of its scene object.
  virtual const std::string& Name() const = 0;
  // The short type name used in log lines ("GameManager", "SceneObject").
  virtual std::string_view TypeName() const = 0;
  // "name (Type)", the form every log line uses for an object.
  std::string DisplayName() const;

  // False from the moment the engine has destroyed the object (end of the frame of Destroy).
  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<detail::LifeToken>& LifeToken() const { return life_; }

 protected:
  friend class Engine;
  // Called by the engine when the object is destroyed for good.
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<detail::LifeToken> life_;
};

}  // namespace engine
