#pragma once

#include <cstdint>
#include <vector>

#include "render/RenderTypes.h"

namespace engine {
class FeedbackPlayer;
class SceneObject;
}  // namespace engine

namespace render {

// The motion that is only for the eye, laid over the scene's poses while drawing; the scene itself is
// never touched, so a headless run is the same with or without it. Each frame the gatherer asks for
// a world-space matrix to put in front of everything below an object:
//   "Model"        (under whatever moves: creatures, people, the keeper) a walk cycle when its owner
//                  moves over the ground (a bounce and a side-to-side roll), a slow breath when it
//                  stands, a squash and stretch when it lands from a fall or is handed to a new
//                  parent (stacked, put in a garden, picked up), and a pop when it (re)appears
//   "Coin"         the same pop when it appears (thrown out of a customer's pocket)
//   "StackColumn"  a lean against the keeper's turn, on a spring: the stack sways behind him
//   a playing FeedbackPlayer "squash", "pulse" or "shake" gives its object that squash, swell or jitter
// A playing "cameraShake" feedback shakes the camera (CameraShake) instead, and each play of a "burst"
// throws a spray of sparks from its object (AddSparks): a sale, a purchase, a level-up. The state of each
// object is kept per handle slot with its generation, as the motion tracker does.
class CosmeticMotion {
 public:
  // Starts a frame at `gameSeconds` (the scene's clock: a paused game holds still).
  void BeginFrame(double gameSeconds);
  // The matrix to lay over `object`'s subtree, given the one its parent's subtree already has; false
  // when the object adds nothing (then `inOut` is left as it is).
  bool Adjust(const engine::SceneObject& object, Mat4& inOut);
  // Notes a feedback on the object being visited: its squash, pulse or shake, or the camera's shake.
  void NoteFeedback(const engine::FeedbackPlayer& feedback);
  // The live sparks as camera-facing discs, fading at the end of their lives.
  void AddSparks(const Vec3& cameraRight, const Vec3& cameraUp, std::vector<QuadInstance>& out) const;
  size_t SparkCount() const { return sparks_.size(); }
  // The camera's offset this frame, world units (zero when nothing shakes).
  Vec3 CameraShake() const { return shake_; }
  void Clear() {
    frame_ = 0;
    entries_.clear();
    bursts_.clear();
    sparks_.clear();
  }

 private:
  struct Entry {
    uint32_t generation = 0;  // 0: unused
    Vec3 lastPosition{0, 0, 0};
    float lastYaw = 0;
    uint32_t parentSlot = 0;
    float speed = 0;      // smoothed ground speed, world units / s
    float fallSpeed = 0;  // downward speed of the last frame
    float phase = 0;      // walk cycle, radians
    float squashAge = 1e9f;
    float squashStrength = 0;
    float lean = 0;  // stack sway, radians, and its rate
    float leanRate = 0;
    float seed = 0;          // breath offset, so a crowd does not breathe as one
    int64_t lastFrame = -2;  // the frame it was last drawn in
    float appearAge = 1e9f;
  };

  struct Spark {
    Vec3 position;
    Vec3 velocity;
    float age;
    float life;
    float size;
    Color color;
  };
  struct BurstSeen {
    uint32_t generation = 0;
    int32_t plays = 0;
  };

  Entry& EntryFor(const engine::SceneObject& object, bool& fresh);
  void Burst(const engine::FeedbackPlayer& feedback);
  bool ModelMotion(const engine::SceneObject& model, Mat4& local);
  // The pop of an object that was not there the frame before: its scale, 1 once settled.
  float AppearScale(Entry& e);
  bool StackSway(const engine::SceneObject& column, Mat4& local);

  double now_ = 0;
  int64_t frame_ = 0;
  float dt_ = 0;
  bool started_ = false;
  float shakeIntensity_ = 0;
  float shakeAge_ = 0;
  Vec3 shake_{0, 0, 0};
  // Feedbacks noted on the object being visited, read by the next Adjust.
  const engine::FeedbackPlayer* pendingFeedback_ = nullptr;
  std::vector<Entry> entries_;
  std::vector<BurstSeen> bursts_;  // per feedback handle slot: the plays already burst
  std::vector<Spark> sparks_;
  uint32_t sparkSeed_ = 0x9e3779b9u;
};

}  // namespace render
