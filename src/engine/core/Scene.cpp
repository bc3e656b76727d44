/*
 * Runs component hooks, routines, delayed calls and object destruction in a fixed order, driven by
 * TickScaled, which Tick and the Advance helpers feed. Hooks may create, destroy, disable or
 * schedule at any point, so much of the code only sets flags or queues work, and DestroyPending,
 * Compact and SweepRoutines later free what was marked. RefreshComponent compares the wanted state
 * with enabledState_ and calls OnEnable or OnDisable on a difference. Walks go through cached
 * lists that walkVersion_ makes stale and read the flags in runnable_, which must match
 * components_ slot by slot. Busy() decides whether an unload or load acts at once or waits for the
 * end of a frame.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/services/AudioSdk.h"

namespace engine {

namespace detail {
// Stamps the wait with the current frame and fixed step. ResumeRoutines asks for a strictly later
// one, so even a wait of zero seconds lasts until the next frame.
void BeginWait(RoutineState& state, WaitKind kind, double seconds, std::function<bool()> until) {
  const Time& time = state.owner->GetScene().time_;
  state.wait = kind;
  state.registeredFrame = time.FrameCount();
  state.registeredStep = time.FixedStepCount();
  state.wakeTicks = time.NowTicks() + Time::ToTicks(seconds);
  state.until = std::move(until);
}
}  // namespace detail

Scene::Scene(Services services, uint64_t seed) : services_(std::move(services)), random_(seed) {}

// Persistence is cleared first so that Unload takes every root, and inFrame_ so that it does not
// merely defer the work.
Scene::~Scene() {
  for (auto& object : objects_) {
    if (object) object->persistent_ = false;
  }
  inFrame_ = false;
  Unload();
}

// --- objects ---

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name))));
  SceneObject& object = *objects_.back();
  object.building_ = buildDepth_ > 0;
  if (parent) {
    object.transform_.parent_ = parent;
    parent->children_.push_back(&object.transform_);
    // A child made under an inactive parent starts inactive, without a RefreshSubtree.
    object.activeInHierarchy_ = parent->Object().activeInHierarchy_;
  } else {
    roots_.push_back(&object);
  }
  TouchTree(object);
  return object;
}

// One new number goes to the object and all its ancestors; other branches keep theirs. If the
// scene is at 7, the object, its parent and its root all become 8 while a sibling stays as it was.
void Scene::TouchTree(SceneObject& object) {
  const uint64_t version = ++hierarchyVersion_;
  for (Transform* t = &object.transform_; t; t = t->parent_) t->object_->treeVersion_ = version;
}

void Scene::AdoptRoot(SceneObject* object) {
  ++hierarchyVersion_;
  roots_.push_back(object);
}

// Erasing keeps the order of the other roots, which Roots() and the searches built on it follow.
void Scene::DetachRoot(SceneObject* object) {
  ++hierarchyVersion_;
  auto it = std::find(roots_.begin(), roots_.end(), object);
  if (it != roots_.end()) roots_.erase(it);
}

// Returns a copy, so callers such as Unload can destroy roots while looping. Destroyed roots stay
// in roots_ until DestroyPending and are filtered out here.
std::vector<SceneObject*> Scene::Roots() const {
  std::vector<SceneObject*> out;
  out.reserve(roots_.size());
  for (SceneObject* r : roots_) {
    if (!r->destroyed_) out.push_back(r);
  }
  return out;
}

// Scans in creation order and includes inactive objects, so with duplicate names the oldest living
// one is returned.
SceneObject* Scene::FindObject(const std::string& name) const {
  for (const auto& o : objects_) {
    if (o && !o->destroyed_ && o->name_ == name) return o.get();
  }
  return nullptr;
}

size_t Scene::ObjectCount() const {
  size_t n = 0;
  for (const auto& o : objects_) n += o && !o->destroyed_ ? 1 : 0;
  return n;
}

size_t Scene::ComponentCount() const {
  size_t n = 0;
  for (const Component* c : components_) n += c && !c->destroyed_ ? 1 : 0;
  return n;
}

void Scene::KeepAcrossLoads(SceneObject& object) {
  // Unload tests the flag on roots only, so a child has to become a root or it would go with its
  // ancestor.
  if (object.transform_.parent_) object.transform_.SetParent(nullptr, true);
  object.persistent_ = true;
}

void Scene::Register(Component& c) {
  // The index is taken before the push, and components_ and runnable_ grow together. The new flag
  // is 0 because nothing may be walked before its Start.
  c.sceneIndex_ = components_.size();
  components_.push_back(&c);
  runnable_.push_back(0);
  ++walkVersion_;
  TouchTree(*c.object_);
}

// Breadth first, with `out` itself as the queue. Starting at the last entry leaves results of
// earlier calls alone, so several roots can be collected into one list. For A with children B and
// C, and D under B, it appends A, B, C, D.
void Scene::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const {
  out.push_back(&root);
  for (size_t i = out.size() - 1; i < out.size(); ++i) {
    for (Transform* child : out[i]->transform_.children_) out.push_back(&child->Object());
  }
}

// --- activation ---

void Scene::RunAwakeAndEnable(const std::vector<Component*>& fresh) {
  // Held as Refs because an Awake or OnEnable may destroy a later component, whose Ref then reads
  // as empty.
  std::vector<Ref<Component>> refs(fresh.begin(), fresh.end());
  for (auto& ref : refs) {
    if (Component* c = ref.Get(); c && !c->awoken_) {
      // Set before the hook, so a nested call from inside Awake cannot run it a second time.
      c->awoken_ = true;
      c->Awake();
    }
  }
  for (auto& ref : refs) {
    if (Component* c = ref.Get()) RefreshComponent(*c);
  }
}

void Scene::RefreshComponent(Component& c) {
  const bool objectActive = c.object_->activeInHierarchy_;
  // Must come before the early return: a disabled component on an active object already has
  // enabledState_ false but may still own routines, and these stop only when the object goes
  // inactive.
  if (!objectActive && c.runningRoutines_ > 0) StopRoutinesOf(c);
  const bool want = c.awoken_ && c.enabled_ && !c.destroyed_ && objectActive;
  if (want == c.enabledState_) return;
  // State and walk flag change before the hook, so a hook that toggles the component again
  // compares against the new state.
  c.enabledState_ = want;
  MarkRunnable(c);
  if (want) {
    // pendingStart_ keeps a component from being queued twice when it is switched off and on
    // before its Start.
    if (!c.started_ && !c.pendingStart_) {
      c.pendingStart_ = true;
      pendingStarts_.push_back(&c);
    }
    c.OnEnable();
  } else {
    c.OnDisable();
  }
}

void Scene::RefreshSubtree(SceneObject& root) {
  std::vector<SceneObject*> nodes;
  CollectSubtree(root, nodes);
  // Flags first (top-down: parents precede children in `nodes`), hooks after.
  for (SceneObject* node : nodes) {
    const Transform* parent = node->transform_.parent_;
    const bool parentActive = parent ? parent->Object().activeInHierarchy_ : true;
    node->activeInHierarchy_ = node->activeSelf_ && parentActive;
  }
  // The whole list is gathered before any hook runs, since hooks may change the tree or the
  // component lists being read here.
  std::vector<Ref<Component>> comps;
  for (SceneObject* node : nodes) {
    for (auto& c : node->components_) comps.emplace_back(c.get());
  }
  for (auto& ref : comps) {
    if (Component* c = ref.Get()) RefreshComponent(*c);
  }
}

// --- building ---

void Scene::BeginBuild() {
  // While the depth is above zero, CreateObject marks new objects as building.
  ++buildDepth_;
}

void Scene::EndBuild() {
  KEEPER_ASSERT(buildDepth_ > 0, "EndBuild without a matching BeginBuild");
  if (buildDepth_ == 0 || --buildDepth_ > 0) return;
  // Cleared before the hooks run, so objects of the finished build already count as live inside
  // their own Awake.
  for (auto& o : objects_) {
    if (o) o->building_ = false;
  }
  std::vector<Component*> fresh;
  // Swapped out so that a build started from one of these hooks collects into an empty list, not
  // the one being walked.
  fresh.swap(buildFresh_);
  RunAwakeAndEnable(fresh);
}

// --- destruction ---

void Scene::Destroy(SceneObject& object) {
  KEEPER_ASSERT(object.scene_ == this, "destroying an object of another scene");
  if (object.destroyed_) return;  // already gone: a quiet no-op
  ++destroyRequests_;
  TouchTree(object);
  std::vector<SceneObject*> nodes;
  CollectSubtree(object, nodes);
  // The whole subtree is flagged and its handles emptied now, while memory stays. enabledState_ is
  // left alone: DestroyPending reads it to know who is still owed an OnDisable.
  for (SceneObject* node : nodes) {
    node->destroyed_ = true;
    node->Kill();
    for (auto& c : node->components_) {
      c->destroyed_ = true;
      MarkRunnable(*c);
      c->Kill();
    }
  }
  // Only the top object is queued; DestroyPending collects the subtree again from it.
  pendingDestroy_.push_back(&object);
}

void Scene::Destroy(Component& component) {
  KEEPER_ASSERT(component.object_->scene_ == this, "destroying a component of another scene");
  if (component.destroyed_) return;  // already gone: a quiet no-op
  ++destroyRequests_;
  TouchTree(*component.object_);
  component.destroyed_ = true;
  MarkRunnable(component);
  component.Kill();
  pendingDestroyComponents_.push_back(&component);
}

// Only marks the states. Removing them here would break a ResumeRoutines pass, or a routine that
// stops itself while running.
void Scene::StopRoutinesOf(const Component& c) {
  for (auto& st : routines_) {
    if (st->owner == &c) st->stopped = true;
  }
}

// Marks only, as RunScheduledCalls may be working through the list; it erases the marked entries
// at its end.
void Scene::CancelCallsOf(const Component& c) {
  for (auto& call : calls_) {
    if (call.owner == &c) call.cancelled = true;
  }
}

// Cuts the scene's references to a component about to be freed: routines, calls, start queue and
// walk slot. Slots become null instead of being erased, so the sceneIndex_ of other components
// stays right until Compact.
void Scene::FinishComponent(Component& c) {
  StopRoutinesOf(c);
  CancelCallsOf(c);
  if (c.pendingStart_) {
    std::replace(pendingStarts_.begin(), pendingStarts_.end(), &c, static_cast<Component*>(nullptr));
  }
  if (c.sceneIndex_ < components_.size() && components_[c.sceneIndex_] == &c) {
    components_[c.sceneIndex_] = nullptr;
    runnable_[c.sceneIndex_] = 0;
    ++walkVersion_;
    hasNulls_ = true;
  }
}

void Scene::DestroyPending() {
  // Loops because OnDisable and OnDestroy may destroy more objects, which land in the swapped-out,
  // now empty queues.
  while (!pendingDestroy_.empty() || !pendingDestroyComponents_.empty()) {
    std::vector<SceneObject*> roots;
    roots.swap(pendingDestroy_);
    std::vector<Component*> single;
    single.swap(pendingDestroyComponents_);

    // A root under another destroyed object is handled with that ancestor (now or in a later batch).
    std::vector<SceneObject*> batchRoots;
    std::vector<SceneObject*> nested;
    for (SceneObject* r : roots) {
      bool underDestroyed = false;
      for (const Transform* t = r->transform_.parent_; t; t = t->parent_)
        underDestroyed |= t->Object().destroyed_;
      (underDestroyed ? nested : batchRoots).push_back(r);
    }
    std::vector<SceneObject*> nodes;
    for (SceneObject* r : batchRoots) CollectSubtree(*r, nodes);
    // released_ marks what this batch frees. If child B and then its parent A were destroyed, B is
    // nested, is reached through A, and so is not queued again below.
    for (SceneObject* node : nodes) node->released_ = true;
    for (SceneObject* r : nested) {
      if (!r->released_) pendingDestroy_.push_back(r);
    }
    KEEPER_ASSERT(!nodes.empty() || !single.empty(),
                  "a destroyed object waits for an ancestor that is not pending");
    if (nodes.empty() && single.empty()) break;  // cannot happen: a nested root's ancestor is pending too
    std::vector<Component*> comps;
    for (Component* c : single) {
      // A component whose object is also going is gathered with that object's list below; keeping
      // it here would run its hooks twice.
      if (!c->object_->destroyed_) comps.push_back(c);
    }
    single = comps;
    for (SceneObject* node : nodes) {
      for (auto& c : node->components_) comps.push_back(c.get());
    }
    // Hooks: OnDisable on everything that was enabled, then OnDestroy. Memory is still valid for all
    // of them until the last hook has run.
    for (Component* c : comps) {
      if (c->enabledState_) {
        c->enabledState_ = false;
        MarkRunnable(*c);
        c->OnDisable();
      }
    }
    for (Component* c : comps) {
      // A component that never had its Awake gets no OnDestroy either.
      if (c->awoken_) c->OnDestroy();
    }
    for (Component* c : comps) FinishComponent(*c);
    // Has to run before any component is freed, because it lowers runningRoutines_ through the
    // owner pointer.
    SweepRoutines();

    // Unlink and free single components.
    for (Component* c : single) {
      TouchTree(*c->object_);
      auto& list = c->object_->components_;
      auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }
    // Unlink destroyed roots from their parents, then free every destroyed object.
    for (SceneObject* r : batchRoots) {
      Transform& t = r->transform_;
      if (t.parent_) {
        TouchTree(t.parent_->Object());
        auto& siblings = t.parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
        t.parent_ = nullptr;
      } else {
        DetachRoot(r);
      }
    }
    // Child links are dropped first because the objects are freed in objects_ order, not by their
    // place in the tree.
    for (SceneObject* node : nodes) node->transform_.children_.clear();
    for (auto& o : objects_) {
      if (o && o->released_) o.reset();
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  }
}

// Closes the null slots and renumbers. With [A, null, B], B moves from index 2 to 1. Raising
// compactions_ tells RunWalk that slots stored earlier no longer point at the same components.
void Scene::Compact() {
  if (!hasNulls_) return;
  components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
  ++walkVersion_;
  ++compactions_;
  runnable_.resize(components_.size());
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    // The index has to be right before MarkRunnable, which ignores a component not found at its
    // own slot.
    c.sceneIndex_ = i;
    runnable_[i] = 0;
    MarkRunnable(c);
  }
  hasNulls_ = false;
}

// --- routines ---

RoutineHandle Component::StartRoutine(Routine routine) {
  Scene& scene = GetScene();
  // Only activity counts: a disabled component on an active object may start routines.
  if (destroyed_ || !object_->activeInHierarchy_) return {};
  auto state = std::make_unique<RoutineState>();
  state->handle = routine.Release();
  if (!state->handle) return {};
  state->owner = this;
  state->serial = ++scene.routineSerial_;
  state->handle.promise().state = state.get();
  // The vector may grow if the routine starts another one, but the state itself does not move, so
  // the raw pointer stays good.
  RoutineState* st = state.get();
  scene.routines_.push_back(std::move(state));
  ++runningRoutines_;
  // The first stretch runs at once, up to the first wait.
  st->running = true;
  // Makes Busy() true, so a load or unload asked for by the routine outside a frame is deferred
  // instead of freeing its owner underneath it.
  ++scene.resumeDepth_;
  st->handle.resume();
  --scene.resumeDepth_;
  st->running = false;
  if (st->handle.done()) st->done = true;
  return {st->serial};
}

// A handle belonging to another component matches nothing here, whereas IsRoutineRunning accepts
// any routine of the scene.
void Component::StopRoutine(RoutineHandle handle) {
  if (!handle) return;
  for (auto& st : GetScene().routines_) {
    if (st->serial == handle.serial && st->owner == this) st->stopped = true;
  }
}

void Component::StopAllRoutines() {
  GetScene().StopRoutinesOf(*this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  if (!handle) return false;
  for (const auto& st : GetScene().routines_) {
    if (st->serial == handle.serial) return !st->stopped && !st->done;
  }
  return false;
}

// Compacts in place and keeps the order: `keep` trails `it` and takes the survivors. From [a,
// done, b], b moves into the second place and the tail is erased.
void Scene::SweepRoutines() {
  auto keep = routines_.begin();
  for (auto it = routines_.begin(); it != routines_.end(); ++it) {
    RoutineState* st = it->get();
    // A coroutine may only be destroyed while suspended, so one that is running stays for a later
    // sweep.
    if ((st->stopped || st->done) && !st->running) {
      KEEPER_ASSERT(st->owner->runningRoutines_ > 0, "a routine ends that its owner does not count");
      --st->owner->runningRoutines_;
      st->handle.destroy();
      it->reset();
    } else {
      if (keep != it) *keep = std::move(*it);
      ++keep;
    }
  }
  routines_.erase(keep, routines_.end());
}

void Scene::ResumeRoutines(WaitKind phase) {
  // The count is fixed up front, so routines started during the pass wait for the next one.
  // Indexing is needed because the vector may grow.
  const size_t n = routines_.size();
  const int64_t frame = time_.FrameCount();
  const int64_t step = time_.FixedStepCount();
  const int64_t now = time_.NowTicks();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* st = routines_[i].get();
    if (st->stopped || st->done || st->running) continue;
    bool ready = false;
    switch (st->wait) {
      case WaitKind::FixedStep:
        // The count rises before FixedUpdate, so a wait begun in the FixedUpdate of step 5 is not
        // met by the resume of step 5 but by that of step 6.
        ready = phase == WaitKind::FixedStep && step > st->registeredStep;
        break;
      case WaitKind::Seconds:
        ready = phase == WaitKind::Frame && frame > st->registeredFrame && now >= st->wakeTicks;
        break;
      case WaitKind::Frame:
        ready = phase == WaitKind::Frame && frame > st->registeredFrame;
        break;
      case WaitKind::Until:
        // An empty condition counts as met. Otherwise it is asked once per frame, starting with
        // the frame after the wait began.
        ready = phase == WaitKind::Frame && frame > st->registeredFrame && (!st->until || st->until());
        break;
      case WaitKind::None:
        break;
    }
    // Checked again because the condition just called may have stopped this routine.
    if (!ready || st->stopped) continue;
    // Reset before resuming, since the routine registers its next wait while it runs; a reset
    // afterwards would wipe that out.
    st->wait = WaitKind::None;
    st->running = true;
    ++resumeDepth_;
    st->handle.resume();
    --resumeDepth_;
    st->running = false;
    if (st->handle.done()) st->done = true;
  }
  SweepRoutines();
}

// --- scheduled calls ---

void Component::ScheduleCall(Callback<> call, float delaySeconds) {
  Scene& scene = GetScene();
  if (destroyed_) return;
  scene.calls_.push_back(
      {std::move(call), this, scene.time_.NowTicks() + Time::ToTicks(delaySeconds), ++scene.callOrder_});
}

// Matches on the callback alone, so equal calls scheduled through other components of the scene
// are cancelled too.
void Component::CancelCalls(const Callback<>& call) {
  for (auto& c : GetScene().calls_) {
    if (c.call == call) c.cancelled = true;
  }
}

bool Component::HasCalls(const Callback<>& call) const {
  for (const auto& c : GetScene().calls_) {
    if (!c.cancelled && c.call == call) return true;
  }
  return false;
}

void Component::CancelAllInvokes() {
  GetScene().CancelCallsOf(*this);
}

void Scene::RunScheduledCalls() {
  const int64_t now = time_.NowTicks();
  // Due calls are fixed before any runs, so one scheduled from a callback waits for the next frame
  // even with no delay. Pairs sort by time, then order: (30, 1), (10, 2), (10, 3) run as 2, 3, 1.
  std::vector<std::pair<int64_t, uint64_t>> due;
  for (const auto& c : calls_) {
    if (!c.cancelled && c.dueTicks <= now) due.emplace_back(c.dueTicks, c.order);
  }
  if (!due.empty()) {
    std::sort(due.begin(), due.end());
    for (const auto& [ticks, order] : due) {
      // Re-find by order: earlier calls may have scheduled more (the vector may have grown).
      auto it = std::find_if(calls_.begin(), calls_.end(),
                             [o = order](const ScheduledCall& c) { return c.order == o; });
      if (it == calls_.end() || it->cancelled) continue;
      it->cancelled = true;  // consumed
      // Copied because the callback may schedule more calls and move the vector's storage under
      // `it`.
      const Callback<> call = it->call;
      call();
    }
  }
  calls_.erase(
      std::remove_if(calls_.begin(), calls_.end(), [](const ScheduledCall& c) { return c.cancelled; }),
      calls_.end());
}

// --- frames ---

void Scene::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  std::vector<Component*> batch;
  // Components enabled by a Start go into the emptied queue and wait for the next call of this
  // method.
  batch.swap(pendingStarts_);
  for (Component* c : batch) {
    // FinishComponent puts null in place of a component that was freed while queued.
    if (!c) continue;
    c->pendingStart_ = false;
    if (c->started_ || c->destroyed_) continue;
    if (!c->enabledState_) continue;  // queued again when it is next enabled
    c->started_ = true;
    MarkRunnable(*c);
    c->Start();
  }
}

// The walk number picks the bit: 0, 1 and 2 give 1, 2 and 4. Only the first call for a walk raises
// walkVersion_, so the cached lists are not rebuilt every frame.
void Scene::LeaveWalk(Component& c, Walk walk) {
  const auto bit = static_cast<uint8_t>(1u << walk);
  if (c.hookless_ & bit) return;
  c.hookless_ |= bit;
  ++walkVersion_;
}

// Built again at the start of a walk after any change; a walk goes over the list as it was when it
// began (the components made during it wait for the next one), as it went over components_ before.
const std::vector<Component*>& Scene::Walkers(Walk walk) {
  HookWalk& w = hookWalks_[walk];
  if (w.version == walkVersion_ || w.walking) return w.components;
  const auto bit = static_cast<uint8_t>(1u << walk);
  w.components.clear();
  w.slots.clear();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && !(c->hookless_ & bit)) {
      w.components.push_back(c);
      w.slots.push_back(static_cast<uint32_t>(i));
    }
  }
  w.version = walkVersion_;
  w.compactions = compactions_;
  return w.components;
}

// Must follow every change of started_, enabledState_ or destroyed_, or walks would call a
// sleeping component or skip a live one.
void Scene::MarkRunnable(const Component& c) {
  if (c.sceneIndex_ < components_.size() && components_[c.sceneIndex_] == &c) {
    runnable_[c.sceneIndex_] = c.started_ && c.enabledState_ && !c.destroyed_ ? 1 : 0;
  }
}

template <class Hook>
void Scene::RunWalk(Walk walk, Hook&& hook) {
  const std::vector<Component*>& components = Walkers(walk);
  HookWalk& state = hookWalks_[walk];
  // Only the outermost walk of a kind clears the flag. A nested one shares its list, which must
  // not be rebuilt while the outer loop still holds the reference.
  const bool outer = !state.walking;
  state.walking = true;
  const size_t n = components.size();
  if (state.compactions == compactions_) {
    // The flags of every component, side by side: the many that sleep (pooled, switched off) are
    // passed over without reading them.
    for (size_t i = 0; i < n; ++i) {
      // Read just before each call, so a component switched off by an earlier hook of this walk is
      // skipped.
      if (runnable_[state.slots[i]]) hook(*components[i]);
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      Component* c = components[i];
      if (c->started_ && c->enabledState_ && !c->destroyed_) hook(*c);
    }
  }
  if (outer) state.walking = false;
}

void Scene::FixedStep() {
  const float dt = time_.FixedDeltaTime();
  {
    RunWalk(kFixedUpdateWalk, [dt](Component& c) { c.FixedUpdate(dt); });
  }
  ResumeRoutines(WaitKind::FixedStep);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(dt);
  // A second loop, so every system has finished the step before any of them dispatches callbacks.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterFixedStep();
}

void Scene::TickScaled(int64_t scaledTicks, double realSeconds) {
  KEEPER_ASSERT(!inFrame_, "a frame started inside a frame of the same scene");
  inFrame_ = true;
  ++time_.frameCount_;
  time_.realSeconds_ += realSeconds;
  time_.deltaTicks_ = scaledTicks;
  time_.frameTicks_ += scaledTicks;
  time_.accumulator_ += scaledTicks;

  // 1. Starts.
  RunPendingStarts();

  // 2. Fixed steps.
  int steps = 0;
  // Time short of a whole step carries over: with a step of 20 ticks and 50 gathered, two steps
  // run and 10 remain for the next frame.
  while (time_.accumulator_ >= Time::kFixedStepTicks) {
    if (steps == Time::kMaxFixedStepsPerFrame) {
      // Drops whole steps only. With a step of 20 and 70 left at the cap, 60 go and 10 stay. Game
      // time and this frame's delta shrink by the same amount, so Update sees no time that the
      // fixed steps skipped.
      const int64_t dropped = time_.accumulator_ - time_.accumulator_ % Time::kFixedStepTicks;
      time_.accumulator_ -= dropped;
      time_.frameTicks_ -= dropped;
      time_.deltaTicks_ -= dropped;
      break;
    }
    time_.accumulator_ -= Time::kFixedStepTicks;
    ++steps;
    // The fixed clock and count advance first, so hooks and waits inside the step see the step
    // they belong to.
    time_.fixedTicks_ += Time::kFixedStepTicks;
    ++time_.fixedStepCount_;
    time_.inFixedStep_ = true;
    FixedStep();
    time_.inFixedStep_ = false;
    // Components enabled during the step get their Start before the next step or Update.
    RunPendingStarts();
  }
  // Sound follows game time: what the steps played is mixed up to the fixed clock.
  if (steps > 0 && services_.audio) services_.audio->AdvanceTo(time_.fixedTicks_);

  // 3. Update.
  const float dt = time_.DeltaTime();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeforeUpdate(dt);
  {
    RunWalk(kUpdateWalk, [dt](Component& c) { c.Update(dt); });
  }

  // 4. Routines waiting for time, a frame or a condition.
  ResumeRoutines(WaitKind::Frame);

  // 5. Scheduled calls.
  RunScheduledCalls();

  // 6. LateUpdate.
  {
    RunWalk(kLateUpdateWalk, [dt](Component& c) { c.LateUpdate(dt); });
  }

  // 7. Destruction, then a requested scene load.
  DestroyPending();
  Compact();
  // Cleared before the load, which would otherwise find the scene busy and only defer its
  // unloading.
  inFrame_ = false;
  if (loadRequested_) {
    loadRequested_ = false;
    // The name is moved out because DoLoad runs hooks, and a routine they start may store a new
    // request in pendingLoad_.
    const std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    DoLoad(name);
  }
}

void Scene::Tick(double realSeconds) {
  if (realSeconds < 0) realSeconds = 0;
  // Only game time is scaled: 0.02 real seconds at scale 0.5 advance the game by 0.01, while the
  // real clock gets the full 0.02.
  TickScaled(Time::ToTicks(realSeconds * time_.timeScale_), realSeconds);
}

void Scene::AdvanceFixedSteps(int steps) {
  for (int i = 0; i < steps; ++i) TickScaled(Time::kFixedStepTicks, Time::ToSeconds(Time::kFixedStepTicks));
}

// Bypasses the time scale. With a step of 20 ticks, 50 ticks become frames of 20, 20 and 10; zero
// or less runs no frame.
void Scene::AdvanceSeconds(double seconds) {
  int64_t ticks = Time::ToTicks(seconds);
  while (ticks >= Time::kFixedStepTicks) {
    TickScaled(Time::kFixedStepTicks, Time::ToSeconds(Time::kFixedStepTicks));
    ticks -= Time::kFixedStepTicks;
  }
  if (ticks > 0) TickScaled(ticks, Time::ToSeconds(ticks));
}

// Adding a system twice has no effect, and systems are stepped in the order added. The pointer is
// not owned through this list, so remove a system before freeing it.
void Scene::AddSystem(SceneSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Scene::RemoveSystem(SceneSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// --- scenes ---

bool Scene::LoadScene(const std::string& name) {
  if (!services_.sceneLoader) return false;
  // While busy, the last request wins, and true means only that it was accepted; the loader's
  // result is not known yet.
  if (Busy()) {
    pendingLoad_ = name;
    loadRequested_ = true;
    return true;
  }
  return DoLoad(name);
}

bool Scene::DoLoad(const std::string& name) {
  // The old objects go before the loader runs, so a failed load does not bring them back, and
  // activeScene_ keeps the earlier name.
  Unload();
  const bool ok = services_.sceneLoader(*this, name);
  if (ok) {
    activeScene_ = name;
    ++loadCount_;
  }
  return ok;
}

void Scene::Unload() {
  if (Busy()) {
    // Unloading in the middle of a walk would free what the walk holds: do it at the end of the frame.
    pendingLoad_.clear();
    loadRequested_ = false;
    for (SceneObject* r : Roots()) {
      if (!r->persistent_) Destroy(*r);
    }
    return;
  }
  // Systems are told first, while the objects they refer to still exist.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnUnload();
  for (SceneObject* r : Roots()) {
    if (!r->persistent_) Destroy(*r);
  }
  DestroyPending();
  Compact();
}

// --- application events ---

void Scene::NotifyApplicationPause(bool paused) {
  // A snapshot of Refs, so a hook may create or destroy components during the loop.
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  for (auto& ref : comps) {
    if (Component* c = ref.Get(); c && c->enabledState_) c->OnApplicationPause(paused);
  }
}

void Scene::NotifyApplicationQuit() {
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  for (auto& ref : comps) {
    if (Component* c = ref.Get(); c && c->enabledState_) c->OnApplicationQuit();
  }
}

}  // namespace engine
