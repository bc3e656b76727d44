#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bot/BotTask.h"
#include "bot/BotTasks.h"
#include "bot/InputSink.h"
#include "bot/Navigator.h"
#include "bot/WorldView.h"

namespace engine {
class Scene;
}

namespace bot {

// The autoplayer: plays the scene with the player's inputs only (joystick axes and taps). Each frame
// it reads a WorldView, asks its tasks in priority order (BotTask) and feeds the input sink. It keeps
// no wall clock and draws no random numbers: the same scene, seed and frames give the same play.
//
// The one entry point is Frame(): call it once per frame, before the scene's frame (the window does
// it in keeper --bot, keeper-sim in its loop). A scene without a keeper leaves the bot idle.
class Autoplayer final : private BotActions {
 public:
  // Seconds of walking at one goal without getting `kProgress` metres nearer before it is given up
  // for `kGiveUp` seconds.
  static constexpr double kStuckAfter = 3.0;
  static constexpr float kProgress = 0.2f;
  static constexpr double kGiveUp = 20.0;
  // Seconds a goal the navigation mesh has no way to is left alone.
  static constexpr double kUnreachableFor = 10.0;
  // A keeper caught against something the navigation mesh does not know (a fence shown since it was
  // baked) steps out for kEscapeFor seconds, in the next of kEscapes directions round the way to his
  // goal: when he has walked kBoxedAfter seconds without moving kBoxedIn metres (whatever the goals),
  // and when a goal planned over the mesh got no nearer for kStuckAfter (twice per goal; then it is
  // given up as without a mesh).
  static constexpr double kBoxedAfter = 4.0;
  static constexpr float kBoxedIn = 0.5f;
  static constexpr double kEscapeFor = 1.2;
  static constexpr int kEscapes = 7;
  // Frames between two decisions (a full read of the scene); in between, the keeper keeps walking to
  // the last goal, steered every frame.
  static constexpr int kDecideEvery = 5;

  // The scene's joystick and UI as the input, DefaultTasks() as the behaviour.
  explicit Autoplayer(engine::Scene& scene, const BotOptions& options = {});
  Autoplayer(engine::Scene& scene, std::unique_ptr<InputSink> input,
             std::vector<std::unique_ptr<BotTask>> tasks);
  ~Autoplayer() override;
  Autoplayer(const Autoplayer&) = delete;
  Autoplayer& operator=(const Autoplayer&) = delete;

  void Frame();

  // The walking task of the last frame ("Idle" when none could act).
  const char* CurrentTask() const { return current_; }
  // Taps made (refused ones not counted).
  int64_t Taps() const { return taps_; }
  // The name of the button last tapped ("" before the first tap).
  const std::string& LastTap() const { return lastTap_; }
  const WorldView& LastView() const { return view_; }

 private:
  void WalkTo(const engine::Vec3& goal, uint64_t key, float arrival) override;
  void Stand() override;
  bool Tap(const TapTarget& target) override;
  BotMemory& Memory() override { return memory_; }
  void WatchProgress(const engine::Vec3& goal, uint64_t key);
  void WatchBoxedIn(const engine::Vec3& goal);
  void StartEscape(const engine::Vec3& goal);
  void Decide();

  engine::Scene& scene_;
  std::unique_ptr<InputSink> input_;
  std::vector<std::unique_ptr<BotTask>> tasks_;
  Navigator navigator_;
  BotMemory memory_;
  WorldView view_;
  SceneIndex index_;
  const char* current_ = "Idle";
  int loadSeen_ = -1;
  int64_t taps_ = 0;
  std::string lastTap_;
  bool steered_ = false;  // this frame's task set the stick
  int framesToDecide_ = 0;
  // The last decision's walk, repeated until the next decision.
  bool walking_ = false;
  engine::Vec3 walkGoal_{0, 0, 0};
  uint64_t walkKey_ = 0;
  float walkArrival_ = 0;
  // The goal being walked to and the best distance reached so far.
  uint64_t goalKey_ = 0;
  float bestDistance_ = 0;
  double bestSince_ = 0;
  // Where the keeper stood when he last moved kBoxedIn, and the seconds walked since.
  engine::Vec3 anchor_{0, 0, 0};
  double walkedThere_ = 0;
  double lastWalk_ = -1;
  double escapeUntil_ = -1;
  engine::Vec2 escapeAxes_{0, 0};
  int escapes_ = 0;           // escapes since the keeper last reached a goal
  uint64_t escapedFrom_ = 0;  // the goal of the last escape, and how many it has had
  int escapesFromGoal_ = 0;
};

}  // namespace bot
