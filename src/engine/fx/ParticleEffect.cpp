/*
 * Simulates particles held in one vector, with two flags: one for a play in progress, one for
 * births still going on. Play and Stop set both flags, and FixedUpdate ages, moves and emits, then
 * ends the play once births are over and the vector is empty. EmitOne is the way in for both burst
 * and steady births, so the particle cap holds for either.
 */
#include "engine/fx/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/data/Registry.h"

namespace engine {

void ParticleEffect::Describe(Describer<ParticleEffect>& d) {
  d.Field("emissionRate", &ParticleEffect::emissionRate)
      .Field("burstCount", &ParticleEffect::burstCount)
      .Field("startLifetime", &ParticleEffect::startLifetime)
      .Field("startSpeed", &ParticleEffect::startSpeed)
      .Field("startSize", &ParticleEffect::startSize)
      .Field("startColor", &ParticleEffect::startColor)
      .Field("maxParticles", &ParticleEffect::maxParticles)
      .Field("looping", &ParticleEffect::looping)
      .Field("duration", &ParticleEffect::duration)
      .Field("playOnAwake", &ParticleEffect::playOnAwake)
      .Field("coneAngle", &ParticleEffect::coneAngle)
      .Field("gravity", &ParticleEffect::gravity)
      .Field("worldSpace", &ParticleEffect::worldSpace)
      .Operation("Play", &ParticleEffect::Play)
      .Operation("Stop", &ParticleEffect::Stop)
      .Operation("Clear", &ParticleEffect::Clear);
}

void ParticleEffect::Awake() {
  Random& scene = GetRandom();
  // The first draw gets its own statement because operands of | have no fixed evaluation order,
  // and swapped halves would give another seed.
  const uint64_t high = scene.NextU32();
  random_.Seed((high << 32) | scene.NextU32());
}

void ParticleEffect::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
  // Clearing both flags also matters for the next OnEnable, whose Play would otherwise return
  // early.
  Stop(true);
}

void ParticleEffect::Play() {
  // A play that has stopped emitting but still has live particles passes this test: it restarts
  // its clock and burst and keeps those particles.
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  elapsed_ = 0;
  emitCarry_ = 0;
  for (int32_t i = 0; i < burstCount && EmitOne(); ++i) {
  }
}

void ParticleEffect::Stop(bool clearParticles) {
  playing_ = false;
  emitting_ = false;
  emitCarry_ = 0;
  if (clearParticles) particles_.clear();
}

size_t ParticleEffect::GetParticles(std::vector<Particle>& out) const {
  out.assign(particles_.begin(), particles_.end());
  return out.size();
}

void ParticleEffect::SetParticles(const std::vector<Particle>& particles) {
  particles_.clear();
  // A negative maxParticles counts as 0; cast directly to size_t it would become a huge cap.
  const size_t cap = static_cast<size_t>(std::max(0, maxParticles));
  for (const Particle& p : particles) {
    if (particles_.size() >= cap) break;
    if (p.remainingLifetime > 0) particles_.push_back(p);
  }
}

Vec3 ParticleEffect::ToWorld(const Vec3& simulationPosition) const {
  return worldSpace ? simulationPosition : GetTransform().TransformPoint(simulationPosition);
}

Vec3 ParticleEffect::FromWorld(const Vec3& worldPosition) const {
  return worldSpace ? worldPosition : GetTransform().InverseTransformPoint(worldPosition);
}

bool ParticleEffect::EmitOne() {
  if (particles_.size() >= static_cast<size_t>(std::max(0, maxParticles))) return false;
  // Uniform over the spherical cap within coneAngle of +y.
  const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
  // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap's area. A
  // coneAngle of 90 draws from 0..1, the upper half sphere; 180 draws from -1..1, the whole
  // sphere.
  const float cosTheta = random_.Range(cosMax, 1.0f);
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = random_.Range(0.0f, glm::two_pi<float>());
  Vec3 direction(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
  Vec3 origin(0, 0, 0);
  // Local particles start at the origin along unrotated +y, since ToWorld applies the object's
  // transform later.
  if (worldSpace) {
    origin = GetTransform().Position();
    direction = GetTransform().Rotation() * direction;
  }
  Particle p;
  p.position = origin;
  p.velocity = direction * startSpeed;
  p.remainingLifetime = startLifetime;
  p.startLifetime = startLifetime;
  p.size = startSize;
  p.color = startColor;
  particles_.push_back(p);
  return true;
}

void ParticleEffect::FixedUpdate(float fixedDeltaTime) {
  const float dt = fixedDeltaTime;

  // Age; the dead go (order kept, so game code that steers particles by index sees a stable list).
  for (Particle& p : particles_) p.remainingLifetime -= dt;
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.remainingLifetime <= 0; }),
                   particles_.end());

  // Move.
  for (Particle& p : particles_) {
    // Velocity changes before position, so this step's gravity already counts in this step's move.
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }

  // Emit.
  if (emitting_) {
    float emitSeconds = dt;
    elapsed_ += dt;
    if (elapsed_ >= duration) {
      if (looping) {
        // The overshoot is kept so loops do not drift: with duration 5, an elapsed 5.01 restarts
        // at 0.01.
        elapsed_ = duration > 0 ? std::fmod(elapsed_, duration) : 0.0f;
      } else {
        // Only the part of the step before the end emits: with dt 0.02, duration 5 and elapsed
        // 5.01, that is 0.01 seconds.
        emitSeconds = std::max(0.0f, dt - (elapsed_ - duration));
        emitting_ = false;
      }
    }
    // At rate 10 and dt 0.02 each step adds 0.2, so a particle is born about every fifth step.
    emitCarry_ += std::max(0.0f, emissionRate) * emitSeconds;
    while (emitCarry_ >= 1) {
      emitCarry_ -= 1;
      if (!EmitOne()) {
        emitCarry_ = std::fmod(emitCarry_, 1.0f);  // full: the excess is dropped, not saved up
        break;
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
