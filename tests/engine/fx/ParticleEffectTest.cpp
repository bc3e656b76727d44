/*
 * Drives ParticleEffect through a scene whose clock the tests move by hand, then reads back
 * particle counts, particle copies and playing state. MakeEffect holds the scene's build open
 * while the settings go in, so an effect that plays on waking starts with them; Snapshot copies
 * out the live particles. Expected counts are the births, rate times elapsed time rounded down
 * plus a burst, less the particles past their lifetime and cut to the cap. Times at which births
 * are counted lie between two births, so a small rounding error does not change the result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/fx/ParticleEffect.h"

namespace engine::test {
namespace {

// An effect with its settings in place before it wakes and plays, as a loaded scene gives them.
template <class Configure>
ParticleEffect& MakeEffect(Scene& scene, Configure configure) {
  scene.BeginBuild();
  ParticleEffect& e = scene.CreateObject("effect").AddComponent<ParticleEffect>();
  configure(e);
  scene.EndBuild();
  return e;
}

std::vector<Particle> Snapshot(const ParticleEffect& e) {
  std::vector<Particle> out;
  e.GetParticles(out);
  return out;
}

TEST(ParticleEffect, TheSceneSeedDecidesTheParticlesAndTheirNumberNeverShiftsTheGamesDraws) {
  auto run = [](uint64_t seed, float rate, std::vector<Particle>& particles) {
    Scene scene({}, seed);
    ParticleEffect& e = MakeEffect(scene, [&](ParticleEffect& x) {
      x.emissionRate = rate;
      x.coneAngle = 180;
    });
    scene.AdvanceSeconds(1.03);  // between births (every 0.05 s)
    particles = Snapshot(e);
    // Drawn after the simulation, so it would differ between 20 and 2 particles if births took
    // numbers from the scene's generator.
    return scene.GetRandom().NextU32();  // the game's next draw
  };
  std::vector<Particle> a, b, c, sparse;
  const uint32_t drawA = run(7, 20, a);
  const uint32_t drawB = run(7, 20, b);
  run(8, 20, c);
  const uint32_t drawSparse = run(7, 2, sparse);

  ASSERT_EQ(a.size(), 20u);
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].velocity, b[i].velocity) << i;
  ASSERT_EQ(c.size(), a.size());
  EXPECT_NE(a[0].velocity, c[0].velocity) << "another seed, other particles";
  EXPECT_EQ(drawA, drawB);
  EXPECT_EQ(drawA, drawSparse) << "the effect draws from its own stream";
}

struct EmissionCase {
  const char* name;
  float rate;
  int32_t burst;
  int32_t maxParticles;
  bool looping;
  float duration;
  double seconds;
  size_t alive;
  bool playing;
};

TEST(ParticleEffect, EmitsAtItsRateWithinItsCapDurationAndLifetime) {
  // At 3 per second, 1.05 s gives 3.15, so 3 births. The one-shot has births at 0.1 to 0.5 s,
  // before its 0.55 s end; at 1.05 s it still counts as playing because those five live, and by
  // 2.1 s the last, born near 0.5 s with 1.45 s to live, is gone. The looping case passes its
  // duration twice and keeps the rate: 14 births in 1.45 s.
  const EmissionCase cases[] = {
      // Times sit between births (every 0.1 s at rate 10), away from rounding at the boundaries.
      {"rate over a second", 10, 0, 100, true, 5, 1.05, 10, true},
      {"fractions carry over", 3, 0, 100, true, 5, 1.05, 3, true},
      {"burst on play", 10, 4, 100, true, 5, 1.05, 14, true},
      {"cap drops the excess", 50, 0, 8, true, 5, 1.05, 8, true},
      {"a one-shot stops emitting after its duration", 10, 0, 100, false, 0.55f, 1.05, 5, true},
      {"lifetime over: the one-shot is over", 10, 0, 100, false, 0.55f, 2.1, 0, false},
      {"a looping effect starts over", 10, 0, 100, true, 0.55f, 1.45, 14, true},
  };
  for (const EmissionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    ParticleEffect& e = MakeEffect(scene, [&](ParticleEffect& x) {
      x.emissionRate = c.rate;
      x.burstCount = c.burst;
      x.maxParticles = c.maxParticles;
      x.looping = c.looping;
      x.duration = c.duration;
      // Longer than the age a particle reaches in the cases that expect survivors.
      x.startLifetime = 1.45f;
    });
    scene.AdvanceSeconds(c.seconds);
    EXPECT_EQ(e.ParticleCount(), c.alive);
    EXPECT_EQ(e.IsPlaying(), c.playing);
  }
}

TEST(ParticleEffect, ParticlesMoveByTheirVelocityAndFallByGravityInTheFixedStep) {
  Scene scene;
  ParticleEffect& e = MakeEffect(scene, [](ParticleEffect& x) {
    x.emissionRate = 0;
    x.gravity = 10;
    x.playOnAwake = false;
    x.worldSpace = true;
  });
  Particle p;
  p.velocity = Vec3(1, 0, 0);
  p.remainingLifetime = p.startLifetime = 1;
  e.SetParticles({p});
  // Steps of 0.02 s change velocity before position: vy is -0.2 and then -0.4, so y falls by 0.004
  // and then 0.008. Moving first would give 0.004 in total.
  scene.AdvanceFixedSteps(2);
  const std::vector<Particle> now = Snapshot(e);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_NEAR(now[0].position.x, 0.04f, 1e-6);
  EXPECT_NEAR(now[0].velocity.y, -0.4f, 1e-6);
  EXPECT_NEAR(now[0].position.y, -(0.2f + 0.4f) * 0.02f, 1e-6);
  EXPECT_NEAR(now[0].remainingLifetime, 0.96f, 1e-6);
}

TEST(ParticleEffect, SetParticlesReplacesTheLiveOnesSoGameCodeCanSteerThem) {
  Scene scene;
  ParticleEffect& e = MakeEffect(scene, [](ParticleEffect& x) {
    x.emissionRate = 10;
    x.maxParticles = 3;
  });
  scene.AdvanceSeconds(0.35);
  std::vector<Particle> steered = Snapshot(e);
  ASSERT_EQ(steered.size(), 3u);
  for (Particle& p : steered) p.position = Vec3(5, 6, 7);
  steered[1].remainingLifetime = 0;  // spent: dropped
  e.SetParticles(steered);
  std::vector<Particle> back = Snapshot(e);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].position, Vec3(5, 6, 7));
  // Order is kept and the gap closes: the third particle handed in is now the second.
  EXPECT_EQ(back[1].remainingLifetime, steered[2].remainingLifetime);

  e.SetParticles(std::vector<Particle>(5, back[0]));
  EXPECT_EQ(e.ParticleCount(), 3u) << "never more than maxParticles";
}

TEST(ParticleEffect, StopLetsParticlesLiveOutOrClearsThem) {
  for (const bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "stop and clear" : "stop emitting");
    Scene scene;
    ParticleEffect& e = MakeEffect(scene, [](ParticleEffect& x) { x.emissionRate = 10; });
    scene.AdvanceSeconds(0.55);
    e.Stop(clear);
    // After Stop this is false even while particles live on, unlike a one-shot that ran out its
    // duration.
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_EQ(e.ParticleCount(), clear ? 0u : 5u);
    // The clock is now at 1.15 s. The count of 4 rests on the default startLifetime, about one
    // second: the particle from 0.1 s is gone, the one from 0.2 s is not.
    scene.AdvanceSeconds(0.6);
    EXPECT_EQ(e.ParticleCount(), clear ? 0u : 4u) << "no new births; the oldest died";
    EXPECT_EQ(e.IsAlive(), !clear);
  }
}

TEST(ParticleEffect, PlaysWhenEnabledAndIsClearedWhenDisabled) {
  Scene scene;
  ParticleEffect& e = MakeEffect(scene, [](ParticleEffect& x) { x.emissionRate = 10; });
  EXPECT_TRUE(e.IsPlaying());
  scene.AdvanceSeconds(0.5);
  e.Object().SetActive(false);
  EXPECT_FALSE(e.IsAlive());
  e.Object().SetActive(true);
  EXPECT_TRUE(e.IsPlaying()) << "a pooled effect plays afresh";
  // No time has passed since the restart, so this shows that the earlier particles were dropped.
  EXPECT_EQ(e.ParticleCount(), 0u);
}

}  // namespace
}  // namespace engine::test
