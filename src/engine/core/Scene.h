#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace engine {

// A system stepped by the scene at fixed points of the frame (physics, navigation).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Once per fixed step, after FixedUpdate and the routines waiting for the step.
  virtual void FixedStep(float /*dt*/) {}
  // After the fixed step: dispatch what the step recorded (trigger callbacks).
  virtual void AfterFixedStep() {}
  // Every frame, before Update.
  virtual void BeforeUpdate(float /*dt*/) {}
  // The scene is about to be unloaded.
  virtual void OnUnload() {}
};

// The running world: every scene object, the clock, routines, scheduled calls and the random source.
// A scene load replaces the objects (except persistent ones); the clock keeps running.
//
// Lifecycle of a component (implemented here and nowhere else):
//   Awake      when it is created: at once by AddComponent / Instantiate on a live object; for a
//              loaded scene or template, after every object of the build exists and every reference is
//              resolved (all Awakes of the build first, then the OnEnables). Runs even when inactive.
//   OnEnable   each time it becomes enabled on an object active in the hierarchy (also right after
//              Awake), before the call that caused it returns.
//   Start      once, before its first FixedUpdate or Update; not while it is disabled or inactive.
//   FixedUpdate / Update / LateUpdate   per fixed step / per frame, while active and enabled.
//   OnDisable  each time it stops being active and enabled (deactivation, disabling, destruction,
//              unload), before the causing call returns (destruction: at the end of the frame).
//   OnDestroy  at the end of the frame of its Destroy, or when the scene unloads.
//
// One frame, Tick(seconds):
//   1. Start of components created since the last frame (enabled ones).
//   2. 0..n fixed steps (the accumulator of scaled time, at most kMaxFixedStepsPerFrame; the excess is
//      dropped from game time too). Each: FixedUpdate; routines waiting for a fixed step; systems'
//      FixedStep; systems' AfterFixedStep (trigger callbacks). Now() is the fixed clock meanwhile.
//   3. Systems' BeforeUpdate, then Update.
//   4. Routines waiting for time, a frame or a condition.
//   5. Scheduled calls that are due, by due time then by order of scheduling.
//   6. LateUpdate.
//   7. Deferred destruction, then a scene load requested during the frame.
// Walks iterate the components that existed when the walk began, and skip those that an earlier
// callback of the same walk disabled, deactivated or destroyed.
//
// Routines and scheduled calls: deactivating an object stops the routines of its components;
// scheduled calls survive deactivation and disabling and are cancelled by CancelInvoke or destruction.
// Unloading runs OnDisable then OnDestroy on everything and drops every routine and scheduled call.
class Scene {
 public:
  explicit Scene(Services services = {}, uint64_t seed = 1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const Services& GetServices() const { return services_; }
  Services& MutableServices() { return services_; }
  const Time& GetTime() const { return time_; }
  Time& MutableTime() { return time_; }
  Random& GetRandom() { return random_; }

  // --- objects ---
  // A new active object with no components, at the root or under `parent` (local pose zero).
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Handles read as empty from this call on; hooks and memory go at the end of the frame.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Keeps the root object `object` across scene loads.
  void KeepAcrossLoads(SceneObject& object);
  // Root objects in creation order.
  std::vector<SceneObject*> Roots() const;
  SceneObject* FindObject(const std::string& name) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (SceneObject* root : Roots()) {
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (SceneObject* root : Roots()) root->GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  size_t ObjectCount() const;
  size_t ComponentCount() const;

  // --- building (loaders) ---
  // Objects created between BeginBuild and EndBuild get their components' hooks only at EndBuild:
  // all Awakes, then OnEnable for the active ones. Builds may nest; the outermost EndBuild runs them.
  void BeginBuild();
  void EndBuild();
  bool IsBuilding() const { return buildDepth_ > 0; }

  // --- frames ---
  // Runs one frame of `realSeconds` of wall time (scaled by the time scale).
  void Tick(double realSeconds);
  // Test helpers: frames of exactly one fixed step each, or enough of them to cover `seconds`.
  void AdvanceFixedSteps(int steps);
  void AdvanceSeconds(double seconds);
  bool InFrame() const { return inFrame_; }
  // Inside a frame or a routine's resume: unloading now would free what the caller holds.
  bool Busy() const { return inFrame_ || resumeDepth_ > 0; }

  void AddSystem(SceneSystem* system);
  void RemoveSystem(SceneSystem* system);
  // The scene's own system of type T (tweens, physics, navigation...), made on first use and stepped
  // like an added one. It lives as long as the Scene (across scene loads).
  template <class T>
  T& GetSystem() {
    if (T* found = FindSystem<T>()) return *found;
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    ownedSystems_.emplace_back(&KeyOf<T>(), std::move(made));
    AddSystem(&ref);
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    for (auto& [k, system] : ownedSystems_) {
      if (k == &KeyOf<T>()) return static_cast<T*>(system.get());
    }
    return nullptr;
  }

  // --- scenes ---
  // Loads the scene of this name (through Services::sceneLoader), replacing the current one. Inside a
  // frame the load happens at the end of it. Returns false when the loader is missing or failed
  // (for a deferred load: false only when no loader is set).
  bool LoadScene(const std::string& name);
  bool ReloadActiveScene() { return LoadScene(activeScene_); }
  const std::string& ActiveSceneName() const { return activeScene_; }
  void SetActiveSceneName(std::string name) { activeScene_ = std::move(name); }
  // Unloads every non-persistent object: OnDisable, then OnDestroy, then memory; drops routines and
  // scheduled calls of the unloaded components.
  void Unload();
  int LoadCount() const { return loadCount_; }
  // Grow by one at each Destroy call and each change of an object's layer: systems that keep their
  // own lists of components look for the destroyed ones or new layers only after a change.
  uint64_t DestroyRequests() const { return destroyRequests_; }
  uint64_t LayerChanges() const { return layerChanges_; }
  // Grows with every change of the object tree or of an object's component list (an object or
  // component created or destroyed, an object moved to another parent): a search of the whole scene
  // finds the same components, in the same order, while it stands. The objects on the way from the
  // change to its root take the new value as their TreeVersion (see SceneObject).
  uint64_t HierarchyVersion() const { return hierarchyVersion_; }

  // --- application events ---
  void NotifyApplicationPause(bool paused);
  void NotifyApplicationQuit();

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;
  friend void detail::BeginWait(RoutineState&, WaitKind, double, std::function<bool()>);

  // The walks of the scene by hook: the components that may do something in each, in walk order.
  enum Walk : uint8_t { kUpdateWalk = 0, kFixedUpdateWalk = 1, kLateUpdateWalk = 2 };
  struct HookWalk {
    std::vector<Component*> components;
    std::vector<uint32_t> slots;  // their places in components_ (while no compaction moved them)
    uint64_t version = ~uint64_t{0};
    uint64_t compactions = 0;
    bool walking = false;  // a walk is going over `components`: it is not rebuilt under it
  };
  // Called by Component's own (empty) hooks: `c` is left out of that walk from now on.
  void LeaveWalk(Component& c, Walk walk);
  const std::vector<Component*>& Walkers(Walk walk);
  // Calls hook(c) on each started, enabled, living component of the walk, in walk order.
  template <class Hook>
  void RunWalk(Walk walk, Hook&& hook);

  template <class T>
  static const char& KeyOf() {
    static const char key = 0;
    return key;
  }

  struct ScheduledCall {
    Callback<> call;
    Component* owner;
    int64_t dueTicks;
    uint64_t order;
    bool cancelled = false;
  };

  void Register(Component& c);
  void MarkRunnable(const Component& c);
  // A change of `object`'s components or children: it and its ancestors take a new tree version.
  void TouchTree(SceneObject& object);
  void RunAwakeAndEnable(const std::vector<Component*>& fresh);
  void RefreshSubtree(SceneObject& root);
  void RefreshComponent(Component& c);
  void UpdateActiveInHierarchy(SceneObject& object, bool parentActive);
  void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const;
  void RunPendingStarts();
  void FixedStep();
  void ResumeRoutines(WaitKind phase);
  void RunScheduledCalls();
  void DestroyPending();
  void DestroyNow(SceneObject& object);
  void FinishComponent(Component& c);
  void StopRoutinesOf(const Component& c);
  void CancelCallsOf(const Component& c);
  void Compact();
  void SweepRoutines();
  void TickScaled(int64_t scaledTicks, double realSeconds);
  bool DoLoad(const std::string& name);
  void AdoptRoot(SceneObject* object);
  void DetachRoot(SceneObject* object);

  Services services_;
  Time time_;
  Random random_;
  std::vector<std::unique_ptr<SceneObject>> objects_;  // owns every object, creation order
  std::vector<SceneObject*> roots_;                    // root objects, in order
  std::vector<Component*> components_;                 // walk order; null slots compacted per frame
  // By place in components_: started, enabled and living, what a walk asks of a component before
  // calling it (kept up to date by every change of those flags).
  std::vector<uint8_t> runnable_;
  uint64_t compactions_ = 0;
  std::array<HookWalk, 3> hookWalks_;
  uint64_t walkVersion_ = 0;  // grows with every change of components_ or of a component's walks
  std::vector<Component*> pendingStarts_;
  std::vector<Component*> buildFresh_;
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<Component*> pendingDestroyComponents_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::vector<ScheduledCall> calls_;
  std::vector<SceneSystem*> systems_;
  std::vector<std::pair<const char*, std::unique_ptr<SceneSystem>>> ownedSystems_;
  uint64_t routineSerial_ = 0;
  uint64_t callOrder_ = 0;
  int buildDepth_ = 0;
  int loadCount_ = 0;
  uint64_t destroyRequests_ = 0;
  uint64_t layerChanges_ = 0;
  uint64_t hierarchyVersion_ = 0;
  bool inFrame_ = false;
  int resumeDepth_ = 0;  // routines being resumed right now (outside frames too)
  bool hasNulls_ = false;
  std::string activeScene_;
  std::string pendingLoad_;
  bool loadRequested_ = false;
};

}  // namespace engine
