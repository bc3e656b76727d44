#include "bot/Autoplayer.h"

#include <cmath>

#include "bot/BotTasks.h"
#include "engine/core/Scene.h"

namespace bot {

// --- memory ---

bool BotMemory::Blocked(uint64_t key) const {
  const auto it = blockedUntil_.find(key);
  return it != blockedUntil_.end() && now < it->second;
}

double BotMemory::SinceMarked(uint64_t key) const {
  // A key never marked counts as marked ages ago, so a test for enough time passed succeeds.
  const auto it = marked_.find(key);
  return it == marked_.end() ? 1e12 : now - it->second;
}

void BotMemory::Forget() {
  blockedUntil_.clear();
  marked_.clear();
}

// --- autoplayer ---

Autoplayer::Autoplayer(engine::Scene& scene, const BotOptions& options)
    : Autoplayer(scene, std::make_unique<SceneInputSink>(scene), DefaultTasks(options)) {}

Autoplayer::Autoplayer(engine::Scene& scene, std::unique_ptr<InputSink> input,
                       std::vector<std::unique_ptr<BotTask>> tasks)
    : scene_(scene), input_(std::move(input)), tasks_(std::move(tasks)) {}

Autoplayer::~Autoplayer() = default;

void Autoplayer::Frame() {
  if (scene_.LoadCount() != loadSeen_) {
    loadSeen_ = scene_.LoadCount();
    memory_.Forget();
    navigator_.Reset();
    goalKey_ = 0;
    framesToDecide_ = 0;
    walkedThere_ = 0;
    lastWalk_ = escapeUntil_ = -1;
    escapes_ = escapesFromGoal_ = 0;
    escapedFrom_ = 0;
  }
  if (view_.now < escapeUntil_) {
    // Stepping out of a corner: the stick stays put until the escape is over (taps wait too).
    ReadKeeper(scene_, view_);
    memory_.now = view_.now;
    input_->SetStick(view_.keeperCanMove ? escapeAxes_ : engine::Vec2{0, 0});
    framesToDecide_ = 0;  // decide afresh once out
    return;
  }
  if (framesToDecide_-- <= 0) {
    framesToDecide_ = kDecideEvery - 1;
    Decide();
    return;
  }
  ReadKeeper(scene_, view_);
  memory_.now = view_.now;
  if (walking_ && view_.hasKeeper) {
    WalkTo(walkGoal_, walkKey_, walkArrival_);
  } else {
    Stand();
  }
}

void Autoplayer::Decide() {
  view_ = Read(scene_, index_);
  memory_.now = view_.now;
  walking_ = false;

  // One tap at most, then one walking task.
  for (const auto& task : tasks_) {
    if (task->GetKind() == BotTask::Kind::Taps && task->CanDo(view_, memory_)) {
      task->Step(view_, *this);
      break;
    }
  }
  // Shows whether the walking task steered at all; if not, Stand releases the stick, which would
  // otherwise keep its last axes.
  steered_ = false;
  current_ = "Idle";
  if (view_.hasKeeper) {
    for (const auto& task : tasks_) {
      if (task->GetKind() == BotTask::Kind::Walks && task->CanDo(view_, memory_)) {
        current_ = task->Name();
        task->Step(view_, *this);
        break;
      }
    }
  }
  if (!steered_) Stand();
}

void Autoplayer::WalkTo(const engine::Vec3& goal, uint64_t key, float arrival) {
  steered_ = true;
  walking_ = true;
  walkGoal_ = goal;
  walkKey_ = key;
  walkArrival_ = arrival;
  WatchBoxedIn(goal);
  if (view_.now < escapeUntil_) return;
  const engine::Vec2 axes = navigator_.Steer(scene_, view_.keeper, goal, arrival);
  if (navigator_.Unreachable() && key != 0) {
    // No way there over the mesh: try something else for a while.
    memory_.Block(key, kUnreachableFor);
    navigator_.Reset();
    goalKey_ = 0;
    walking_ = false;
    input_->SetStick({0, 0});
    return;
  }
  input_->SetStick(axes);
  if (axes.x == 0 && axes.y == 0) {
    goalKey_ = 0;  // there: nothing to watch, and the next corner is a new one
    escapes_ = escapesFromGoal_ = 0;
    escapedFrom_ = 0;
    return;
  }
  WatchProgress(goal, key);
}

void Autoplayer::WatchBoxedIn(const engine::Vec3& goal) {
  // Only time spent walking counts: a keeper who stood or was held in between starts afresh.
  const double now = view_.now;
  const double since = now - lastWalk_;
  const bool walkingOn = lastWalk_ >= 0 && since <= 0.25 && view_.keeperCanMove;
  lastWalk_ = now;
  const bool moved = FlatDistance(view_.keeper, anchor_) > kBoxedIn;
  if (!walkingOn || moved) {
    anchor_ = view_.keeper;
    walkedThere_ = 0;
    return;
  }
  walkedThere_ += since;
  if (walkedThere_ >= kBoxedAfter) StartEscape(goal);
}

void Autoplayer::StartEscape(const engine::Vec3& goal) {
  // Round the way to the goal: a quarter turn either side, then further round, straight back, and
  // last the half turns either side.
  static constexpr float kTurns[kEscapes] = {1.5708f, -1.5708f, 2.3562f, -2.3562f,
                                             3.1416f, 0.7854f,  -0.7854f};
  const float heading =
      std::atan2(goal.z - view_.keeper.z, goal.x - view_.keeper.x) + kTurns[escapes_ % kEscapes];
  ++escapes_;
  escapeAxes_ = {std::cos(heading), std::sin(heading)};
  escapeUntil_ = view_.now + kEscapeFor;
  anchor_ = view_.keeper;
  walkedThere_ = 0;
  navigator_.Reset();  // plan afresh from wherever he gets to
  goalKey_ = 0;
  walking_ = false;
  input_->SetStick(escapeAxes_);
}

void Autoplayer::WatchProgress(const engine::Vec3& goal, uint64_t key) {
  const float distance = FlatDistance(view_.keeper, goal);
  if (key == 0 || key != goalKey_ || !view_.keeperCanMove) {
    // A new goal, or the keeper is held (a popup): start watching afresh.
    goalKey_ = view_.keeperCanMove ? key : 0;
    bestDistance_ = distance;
    bestSince_ = view_.now;
    return;
  }
  if (distance < bestDistance_ - kProgress) {
    bestDistance_ = distance;
    bestSince_ = view_.now;
    return;
  }
  if (view_.now - bestSince_ < kStuckAfter) return;
  // No nearer along a way planned over the mesh: something the mesh does not know is in the way.
  // Step out and try again, twice; then, as without a mesh, give the goal up for a while.
  if (navigator_.HasPath() && (escapedFrom_ != key || escapesFromGoal_ < 2)) {
    escapesFromGoal_ = escapedFrom_ == key ? escapesFromGoal_ + 1 : 1;
    escapedFrom_ = key;
    StartEscape(goal);
    return;
  }
  // Given up: stand until the next decision picks something else.
  memory_.Block(key, kGiveUp);
  navigator_.Reset();
  goalKey_ = 0;
  walking_ = false;
  input_->SetStick({0, 0});
}

void Autoplayer::Stand() {
  steered_ = true;
  walking_ = false;
  goalKey_ = 0;  // a later walk to the same goal is watched afresh
  input_->SetStick({0, 0});
}

bool Autoplayer::Tap(const TapTarget& target) {
  if (!input_->Tap(target)) return false;
  ++taps_;
  lastTap_ = target.name;
  return true;
}

}  // namespace bot
