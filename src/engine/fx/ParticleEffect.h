#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/fx/FxTypes.h"

namespace engine {

template <class T>
class Describer;

// A particle emitter simulated in the fixed step. Headless its live particles are state that game code
// reads and writes (to steer them) and the renderer draws.
//
// Each fixed step, in this order: particles age by the step and those at 0 die; the rest fall by
// `gravity` and move by their velocity; then, while emitting, `emissionRate` x step new particles are
// born at the effect's origin (fractions carry over to later steps), flying at `startSpeed` in a random
// direction within `coneAngle` of the object's up axis. Births beyond `maxParticles` are dropped.
//
// Draws come from the effect's own random stream, seeded from the scene's random source when the effect
// wakes: the same scene seed gives the same particles, and how many particles an effect makes never
// shifts the game's own draws.
class ParticleEffect final : public Component {
 public:
  // --- settings ---
  float emissionRate = 10;  // particles per second while emitting
  int32_t burstCount = 0;   // particles born at once by each Play
  float startLifetime = 1;  // seconds
  float startSpeed = 1;     // units per second
  float startSize = 1;      // world units
  Color startColor;
  int32_t maxParticles = 100;
  bool looping = true;
  float duration = 5;       // seconds of emission of one play (a looping effect starts over)
  bool playOnAwake = true;  // play each time the effect is enabled
  float coneAngle = 25;     // degrees from the up axis; 180 emits in every direction
  float gravity = 0;        // units per second squared, downwards
  bool worldSpace = false;  // particles in world space (they stay behind when the effect moves)

  static void Describe(Describer<ParticleEffect>& d);

  // Starts emitting (and emits the burst). A playing, emitting effect carries on unchanged.
  void Play();
  // Stops emitting; the live particles live out their lifetime unless `clearParticles`.
  void Stop(bool clearParticles = false);
  void Clear() { particles_.clear(); }

  // From Play until Stop, or until a non-looping effect's duration is over and its last particle died.
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  // Emitting or with live particles.
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  size_t ParticleCount() const { return particles_.size(); }

  // Copies the live particles into `out` (replacing its contents); returns how many.
  size_t GetParticles(std::vector<Particle>& out) const;
  // Replaces the live particles by `particles` (at most maxParticles; those with no lifetime left are
  // dropped): write back what GetParticles gave, changed.
  void SetParticles(const std::vector<Particle>& particles);

  // Between simulation space and world space (the same when worldSpace).
  Vec3 ToWorld(const Vec3& simulationPosition) const;
  Vec3 FromWorld(const Vec3& worldPosition) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate(float fixedDeltaTime) override;

 private:
  bool EmitOne();

  std::vector<Particle> particles_;
  Random random_;
  float elapsed_ = 0;    // seconds into the current play's duration
  float emitCarry_ = 0;  // fraction of a particle owed to the next step
  bool playing_ = false;
  bool emitting_ = false;
};

}  // namespace engine
