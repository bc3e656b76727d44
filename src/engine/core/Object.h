#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class Component;
class Random;
class Scene;
class SceneObject;
class Time;
class TypeInfo;
struct Services;

// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// Reparenting is immediate. World values are computed from the parent chain and cached.
class Transform {
 public:
  SceneObject& Object() const { return *object_; }

  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);

  Vec3 Position() const { return parent_ ? Vec3(LocalToWorld()[3]) : localPosition_; }
  Quat Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  void SetPositionAndRotation(const Vec3& world, const Quat& rotation);

  const Mat4& LocalToWorld() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  // Turns the object so that its forward axis points at `target` (world), with world up.
  void LookAt(const Vec3& target);

  Transform* Parent() const { return parent_; }
  const std::vector<Transform*>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  Transform* Child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // The first direct child with this name, or null.
  Transform* Find(const std::string& name) const;
  bool IsChildOf(const Transform& ancestor) const;
  // Moves this object under `parent` (null: to the root). Keeps the world pose when asked.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  int SiblingIndex() const;

 private:
  friend class SceneObject;
  friend class Scene;
  explicit Transform(SceneObject* object) : object_(object) {}
  void MarkDirty();

  SceneObject* object_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1};
  mutable bool dirty_ = true;
};

// An object of the scene: a name, tag, layer, active flag, transform and components.
// Created and destroyed only through the Scene.
class SceneObject final : public Trackable {
 public:
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activates or deactivates the object. OnEnable / OnDisable run on the whole affected subtree
  // before this returns; deactivation stops the timed routines of the subtree's components.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Scene& GetScene() const { return *scene_; }
  // True once Destroy has been called (the memory goes at the end of the frame).
  bool IsDestroyed() const { return destroyed_; }

  // Adds a component. On a live object, Awake and (when active) OnEnable run before this returns.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // Adds a component made elsewhere (the registry's factories); same hooks as AddComponent.
  Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

  // The first component of type T (or implementing T), including disabled ones; null when none.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(*c)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(*c)) out.push_back(t);
    }
  }
  // Depth-first over this object and its descendants.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_) {
      if (T* t = GetComponent<T>()) return t;
    }
    for (const Transform* child : transform_.Children()) {
      if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_) GetComponents<T>(out);
    for (const Transform* child : transform_.Children()) {
      child->Object().GetComponentsInChildren<T>(out, includeInactive);
    }
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
      if (T* c = t->Object().GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Changes (to a value no other object had) whenever a component or object in this subtree is
  // created or destroyed or an object moves into or out of it: a search of the subtree finds the
  // same components, in the same order, while it stands.
  uint64_t TreeVersion() const { return treeVersion_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  SceneObject(Scene* scene, std::string name);
  Component& Attach(std::unique_ptr<Component> component);
  static bool IsGone(const Component& c);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool building_ = false;    // created by a loader; hooks run when the build ends
  bool persistent_ = false;  // kept across scene loads
  bool released_ = false;    // its hooks ran in the current destruction batch; freed at its end
  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t treeVersion_ = 0;
};

// Base of everything placed on a scene object. The scene calls the hooks below; the order is
// written down once, in Scene.h. A component never calls its own hooks.
class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& Object() const { return *object_; }
  Transform& GetTransform() const { return object_->GetTransform(); }
  Scene& GetScene() const { return *object_->scene_; }
  const Time& GetTime() const;
  Random& GetRandom() const;
  const Services& GetServices() const;

  bool Enabled() const { return enabled_; }
  // Enabling or disabling runs OnEnable / OnDisable before it returns.
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const { return enabledState_; }
  bool IsDestroyed() const { return destroyed_; }
  // The registered type, when made by the registry (null for components made in code only).
  const TypeInfo* Type() const { return type_; }

  // --- lifecycle hooks ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A component that does not override one of these is left out of that walk of the scene from its
  // first call on (the one here, which does nothing else, tells the scene).
  virtual void Update(float deltaTime);
  virtual void FixedUpdate(float fixedDeltaTime);
  virtual void LateUpdate(float deltaTime);
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Trigger volumes (dispatched by the physics after each fixed step, to the components of both
  // objects): the first step of an overlap, each later step of it, and its end.
  // A component that does not override OnTriggerStay is not called for stays again after the first.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& other);
  virtual void OnTriggerExit(Collider& /*other*/) {}
  // False once the stay hook was found to be this class's empty one.
  bool HearsTriggerStay() const { return (hookless_ & kNoTriggerStay) == 0; }

  // --- timed routines (see Routine.h) ---
  // Refused (empty handle, routine discarded) when the object is inactive or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // --- scheduled calls by operation ---
  // Calls `method` on this component after `delaySeconds` of game time. Several pending calls of one
  // operation may coexist. They survive deactivation and disabling; they are cancelled by
  // CancelInvoke of the operation or by the component's destruction.
  template <class T>
  void Invoke(void (T::*method)(), float delaySeconds) {
    ScheduleCall(Callback<>(static_cast<T*>(this), method), delaySeconds);
  }
  template <class T>
  void CancelInvoke(void (T::*method)()) {
    CancelCalls(Callback<>(static_cast<T*>(this), method));
  }
  template <class T>
  bool IsInvoking(void (T::*method)()) const {
    return HasCalls(Callback<>(static_cast<T*>(const_cast<Component*>(this)), method));
  }
  void CancelAllInvokes();

 private:
  friend class Scene;
  friend class SceneObject;
  void ScheduleCall(Callback<> call, float delaySeconds);
  void CancelCalls(const Callback<>& call);
  bool HasCalls(const Callback<>& call) const;

  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  size_t sceneIndex_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  static constexpr uint8_t kNoTriggerStay = 1u << 3;  // above the walks' bits
  uint8_t hookless_ = 0;  // bits of the walks (Scene::kUpdateWalk...) it does nothing in, and kNoTriggerStay
  bool enabledState_ = false;  // OnEnable was the last of OnEnable/OnDisable to run
  bool destroyed_ = false;
  bool pendingStart_ = false;
  int runningRoutines_ = 0;

  friend class ComponentTypeAccess;
};

}  // namespace engine
