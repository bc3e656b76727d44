#include "render/CosmeticMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/fx/FeedbackPlayer.h"

namespace render {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMaxStep = 0.1f;    // seconds: a hitch does not fling the cycle
constexpr float kWalkSpeed = 0.4f;  // world units / s (at the model's scale 1) above which it walks
constexpr float kStride = 0.55f;    // world units per step at scale 1
constexpr float kBounce = 0.07f;    // model units of lift at the top of a step
constexpr float kRoll = 0.09f;      // radians of side-to-side roll at full stride
constexpr float kBreath = 0.025f;   // share of height a standing model breathes
constexpr float kSquashSeconds = 0.32f;
constexpr float kSquashDepth = 0.28f;      // share of height lost at the deepest squash
constexpr float kLandingFallSpeed = 1.5f;  // world units / s of fall that counts as a landing
constexpr float kLeanPerTurn = 0.05f;      // radians of stack lean per radian / s of turn
constexpr float kLeanSpring = 60.0f;       // stiffness and damping of the stack's spring
constexpr float kLeanDamping = 7.0f;
constexpr float kMaxLean = 0.3f;
constexpr float kAppearSeconds = 0.28f;
constexpr float kAppearFrom = 0.55f;  // share of its size a thing pops in at
constexpr float kShakeSeconds = 0.35f;
constexpr float kShakeAmplitude = 0.35f;  // world units at intensity 1
constexpr int kSparksPerBurst = 26;
constexpr size_t kMaxSparks = 400;
constexpr float kSparkGravity = 9;
constexpr float kSparkFade = 0.35f;  // last share of a spark's life spent fading
const Color kSparkColors[] = {
    {1.0f, 0.82f, 0.23f, 1}, {1, 1, 1, 1}, {0.96f, 0.5f, 0.2f, 1}, {0.45f, 0.85f, 1, 1}};

// A small hash stream for the sparks' spread: the look of a burst needs no game random source.
float NextUnit(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
}

float YawOf(const Quat& q) {
  const Vec3 f = q * Vec3(0, 0, 1);
  return std::atan2(f.x, f.z);
}

float WrapAngle(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

// A squash (v > 0) or stretch (v < 0) keeping the volume about the same, about the local origin.
Mat4 SquashMatrix(float v) {
  const float sy = 1 - v;
  const float sxz = 1 / std::sqrt(std::max(sy, 0.2f));
  return glm::scale(Mat4(1), Vec3(sxz, sy, sxz));
}

// The squash's shape over its time: down at once, a stretch past rest, settling.
float SquashCurve(float age) {
  if (age >= kSquashSeconds) return 0;
  const float u = age / kSquashSeconds;
  return std::cos(u * 1.5f * kPi) * (1 - u);
}

}  // namespace

void CosmeticMotion::BeginFrame(double gameSeconds) {
  dt_ = started_ ? std::clamp(static_cast<float>(gameSeconds - now_), 0.0f, kMaxStep) : 0.0f;
  now_ = gameSeconds;
  started_ = true;
  ++frame_;
  pendingFeedback_ = nullptr;
  for (Spark& spark : sparks_) {
    spark.velocity.y -= kSparkGravity * dt_;
    spark.position += spark.velocity * dt_;
    spark.age += dt_;
  }
  std::erase_if(sparks_, [](const Spark& spark) { return spark.age >= spark.life; });
  shakeAge_ += dt_;
  if (shakeAge_ < kShakeSeconds && shakeIntensity_ > 0) {
    const float fade = 1 - shakeAge_ / kShakeSeconds;
    const float a = kShakeAmplitude * shakeIntensity_ * fade * fade;
    const float t = static_cast<float>(now_);
    shake_ = Vec3(std::sin(t * 73.0f), std::sin(t * 91.0f + 1.3f), std::sin(t * 67.0f + 2.1f)) * a;
  } else {
    shake_ = Vec3(0, 0, 0);
  }
}

CosmeticMotion::Entry& CosmeticMotion::EntryFor(const engine::SceneObject& object, bool& fresh) {
  const engine::HandleTable::Id id = object.HandleId();
  if (id.slot >= entries_.size()) entries_.resize(static_cast<size_t>(id.slot) + 1);
  Entry& e = entries_[id.slot];
  fresh = e.generation != id.generation;
  if (fresh) {
    e = Entry{};
    e.generation = id.generation;
    e.seed = static_cast<float>(id.slot % 97) * 0.37f;
    // What is there from the first frame on was not "just put there": only later arrivals pop in.
    if (frame_ <= 1) e.lastFrame = frame_ - 1;
  }
  return e;
}

void CosmeticMotion::NoteFeedback(const engine::FeedbackPlayer& feedback) {
  if (feedback.feedback == "burst") {
    Burst(feedback);
    return;
  }
  if (!feedback.IsPlaying()) return;
  if (feedback.feedback == "cameraShake") {
    // Started anew on each play (its play time is what changes).
    const float age = static_cast<float>(now_ - feedback.LastPlayTime());
    if (age < shakeAge_) {
      shakeAge_ = std::max(age, 0.0f);
      shakeIntensity_ = std::clamp(feedback.intensity, 0.0f, 2.0f);
    }
  } else if (feedback.feedback == "squash" || feedback.feedback == "pulse" || feedback.feedback == "shake") {
    pendingFeedback_ = &feedback;
  }
}

void CosmeticMotion::Burst(const engine::FeedbackPlayer& feedback) {
  const engine::HandleTable::Id id = feedback.HandleId();
  if (id.slot >= bursts_.size()) bursts_.resize(static_cast<size_t>(id.slot) + 1);
  BurstSeen& seen = bursts_[id.slot];
  if (seen.generation != id.generation) {
    // First seen: plays from before are over, but for one just now (the object may have come into view
    // with it).
    const bool justPlayed = feedback.PlayCount() > 0 && now_ - feedback.LastPlayTime() <= dt_ + 1e-6;
    seen = BurstSeen{id.generation, feedback.PlayCount() - (justPlayed ? 1 : 0)};
  }
  if (feedback.PlayCount() == seen.plays) return;
  seen.plays = feedback.PlayCount();
  const Vec3 origin = feedback.GetTransform().Position();
  const float power = std::clamp(feedback.intensity, 0.2f, 2.0f);
  for (int i = 0; i < kSparksPerBurst && sparks_.size() < kMaxSparks; ++i) {
    const float angle = NextUnit(sparkSeed_) * 2 * kPi;
    const float out = (1.5f + 2.5f * NextUnit(sparkSeed_)) * power;
    const float up = (4.0f + 4.0f * NextUnit(sparkSeed_)) * power;
    Spark spark;
    spark.position = origin;
    spark.velocity = Vec3(std::cos(angle) * out, up, std::sin(angle) * out);
    spark.age = 0;
    spark.life = 0.6f + 0.5f * NextUnit(sparkSeed_);
    spark.size = (0.14f + 0.14f * NextUnit(sparkSeed_)) * std::sqrt(power);
    spark.color = kSparkColors[i % 4];
    sparks_.push_back(spark);
  }
}

void CosmeticMotion::AddSparks(const Vec3& cameraRight, const Vec3& cameraUp,
                               std::vector<QuadInstance>& out) const {
  for (const Spark& spark : sparks_) {
    QuadInstance q;
    q.center = spark.position;
    q.axisX = cameraRight * spark.size;
    q.axisY = cameraUp * spark.size;
    q.color = spark.color;
    q.color.a *= std::clamp((spark.life - spark.age) / (spark.life * kSparkFade), 0.0f, 1.0f);
    q.shape = QuadShape::Disc;
    out.push_back(q);
  }
}

bool CosmeticMotion::Adjust(const engine::SceneObject& object, Mat4& inOut) {
  Mat4 local(1);
  bool any = false;
  if (pendingFeedback_ && &pendingFeedback_->Object() == &object) {
    const engine::FeedbackPlayer& f = *pendingFeedback_;
    pendingFeedback_ = nullptr;
    const float span = f.duration > 0 ? f.duration : 0.25f;
    const float u = std::clamp(static_cast<float>(now_ - f.LastPlayTime()) / span, 0.0f, 1.0f);
    const float wave = std::sin(u * kPi) * std::clamp(f.intensity, 0.0f, 2.0f);
    if (f.feedback == "pulse") {
      local = glm::scale(Mat4(1), Vec3(1 + 0.2f * wave));
    } else if (f.feedback == "squash") {
      local = SquashMatrix(0.2f * wave);
    } else {  // shake: a quick jitter sideways
      const float t = static_cast<float>(now_);
      local =
          glm::translate(Mat4(1), Vec3(std::sin(t * 83.0f), 0, std::sin(t * 71.0f + 0.7f)) * (0.08f * wave));
    }
    any = true;
  }
  const std::string& name = object.Name();
  Mat4 motion(1);
  if ((name == "Model" && ModelMotion(object, motion)) ||
      (name == "StackColumn" && StackSway(object, motion))) {
    local = local * motion;
    any = true;
  } else if (name == "Coin") {
    bool fresh = false;
    const float pop = AppearScale(EntryFor(object, fresh));
    if (pop != 1) {
      local = local * glm::scale(Mat4(1), Vec3(pop));
      any = true;
    }
  }
  if (!any) return false;
  const Mat4& world = object.GetTransform().LocalToWorld();
  inOut = inOut * world * local * glm::inverse(world);
  return true;
}

bool CosmeticMotion::ModelMotion(const engine::SceneObject& model, Mat4& local) {
  const engine::Transform* owner = model.GetTransform().Parent();
  if (!owner) return false;
  bool fresh = false;
  Entry& e = EntryFor(model, fresh);
  const Vec3 position = owner->Position();
  const engine::Transform* holder = owner->Parent();
  const uint32_t parentSlot = holder ? holder->Object().HandleId().slot + 1 : 0;
  const float scale = std::max(0.05f, std::abs(model.GetTransform().LossyScale().y));
  if (fresh) {
    e.lastPosition = position;
    e.parentSlot = parentSlot;
  }
  if (dt_ > 0) {
    const Vec3 d = position - e.lastPosition;
    const float ground = std::sqrt(d.x * d.x + d.z * d.z) / dt_;
    const float fall = -d.y / dt_;
    e.speed += (ground - e.speed) * std::min(1.0f, dt_ * 10);
    // A landing: falling fast one frame, all but still the next. Being handed over (stacked, set
    // down in a garden) squashes too.
    if (e.fallSpeed > kLandingFallSpeed * scale && fall < 0.3f * e.fallSpeed) {
      e.squashAge = 0;
      e.squashStrength = std::clamp(e.fallSpeed / (8 * scale), 0.4f, 1.0f);
    }
    e.fallSpeed = fall;
    e.squashAge += dt_;
  }
  if (parentSlot != e.parentSlot) {
    e.parentSlot = parentSlot;
    e.squashAge = 0;
    e.squashStrength = 0.8f;
  }
  e.lastPosition = position;

  const float walkSpeed = e.speed / scale;
  const float walk = std::clamp((walkSpeed - kWalkSpeed) / kWalkSpeed, 0.0f, 1.0f);
  e.phase = std::fmod(e.phase + walkSpeed / kStride * kPi * dt_, 2 * kPi);
  const float step = std::sin(e.phase);
  const float breath = (1 - walk) * kBreath * std::sin(static_cast<float>(now_) * 2.4f + e.seed);
  const float squash = kSquashDepth * e.squashStrength * SquashCurve(e.squashAge);
  const float pop = AppearScale(e);
  if (walk <= 0 && breath == 0 && squash == 0 && pop == 1) return false;
  local = glm::translate(Mat4(1), Vec3(0, walk * kBounce * std::abs(step), 0)) *
          glm::rotate(Mat4(1), walk * kRoll * step, Vec3(0, 0, 1)) * glm::scale(Mat4(1), Vec3(pop)) *
          SquashMatrix(squash - breath);
  return true;
}

float CosmeticMotion::AppearScale(Entry& e) {
  if (e.lastFrame != frame_ - 1 && e.lastFrame != frame_) e.appearAge = 0;
  e.lastFrame = frame_;
  e.appearAge += dt_;
  if (e.appearAge >= kAppearSeconds) return 1;
  // Up from kAppearFrom past full size and back: an ease-out with one small overshoot.
  const float u = e.appearAge / kAppearSeconds;
  return 1 - (1 - kAppearFrom) * (1 - u) * (1 - u) * std::cos(u * kPi * 1.5f);
}

bool CosmeticMotion::StackSway(const engine::SceneObject& column, Mat4& local) {
  const engine::Transform* owner = column.GetTransform().Parent();
  if (!owner) return false;
  bool fresh = false;
  Entry& e = EntryFor(column, fresh);
  const float yaw = YawOf(owner->Rotation());
  if (fresh) e.lastYaw = yaw;
  if (dt_ > 0) {
    const float turnRate = WrapAngle(yaw - e.lastYaw) / dt_;
    const float target = std::clamp(turnRate * kLeanPerTurn, -kMaxLean, kMaxLean);
    // A damped spring towards the lean the turn asks for: it lags, overshoots a little, settles.
    e.leanRate += ((target - e.lean) * kLeanSpring - e.leanRate * kLeanDamping) * dt_;
    e.lean = std::clamp(e.lean + e.leanRate * dt_, -kMaxLean, kMaxLean);
  }
  e.lastYaw = yaw;
  if (std::abs(e.lean) < 1e-3f) return false;
  // Leaning outwards of the turn, about the column's base, along its own forward axis.
  local = glm::rotate(Mat4(1), e.lean, Vec3(0, 0, 1));
  return true;
}

}  // namespace render
