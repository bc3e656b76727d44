/*
 * Fills a silent particle effect by hand and checks the component that pulls its particles towards
 * a target object. MakeSteered builds the pair and seeds the particles, InitWithTarget starts the
 * steering, and frames of 0.02 s then move the particles and run down timeToDestroy. One test
 * looks at positions after a single frame, the other at how the component ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FrameworkFixture.h"
#include "engine/fx/ParticleEffect.h"
#include "framework/TwParticleToTarget.h"

namespace framework::test {
namespace {

using engine::Vec3;
using Tidewell::TwParticleToTarget;

class TwParticleToTargetTest : public FrameworkFixture {
 protected:
  // An effect that emits nothing by itself, holding `count` particles at `position` with half their
  // life left, and a steering component on it.
  TwParticleToTarget& MakeSteered(int count, const Vec3& position) {
    scene.BeginBuild();
    engine::SceneObject& o = scene.CreateObject("sparkles");
    effect = &o.AddComponent<engine::ParticleEffect>();
    effect->emissionRate = 0;
    effect->playOnAwake = false;
    effect->worldSpace = true;
    // Above the 120 particles used below, so the effect's own limit cannot be what leaves some of
    // them unsteered.
    effect->maxParticles = 200;
    TwParticleToTarget& steer = o.AddComponent<TwParticleToTarget>();
    steer.particlesSystem.Reset(effect);
    steer.timeToDestroy = 0.5f;
    scene.EndBuild();
    std::vector<engine::Particle> particles(static_cast<size_t>(count));
    for (engine::Particle& p : particles) {
      p.position = position;
      p.remainingLifetime = 0.52f;
      p.startLifetime = 1;
    }
    effect->SetParticles(particles);
    return steer;
  }
  // Owned by the scene object and replaced by each MakeSteered call. It must not be used after a
  // run that destroys that object.
  engine::ParticleEffect* effect = nullptr;
};

TEST_F(TwParticleToTargetTest, SteersTheFirstHundredParticlesOnly) {
  TwParticleToTarget& steer = MakeSteered(120, {10, 0, 0});
  engine::SceneObject& target = scene.CreateObject("hud");
  target.GetTransform().SetPosition({0, 2, 0});
  steer.InitWithTarget(target);
  Frames(1);  // the step ages them to 0.5 of their life; then each keeps half its distance
  std::vector<engine::Particle> after;
  ASSERT_EQ(effect->GetParticles(after), 120u);
  for (size_t i = 0; i < after.size(); ++i) {
    // Halfway from (10, 0, 0) to the target at (0, 2, 0) is (5, 1, 0). Particles from index
    // kMaxSteered on keep their place.
    const Vec3 expected = i < TwParticleToTarget::kMaxSteered ? Vec3(5, 1, 0) : Vec3(10, 0, 0);
    EXPECT_NEAR(glm::distance(after[i].position, expected), 0, 1e-4) << "particle " << i;
  }
}

TEST_F(TwParticleToTargetTest, FinishesAfterTimeToDestroyAndDropsItsListeners) {
  struct Case {
    bool toDestroy;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    TwParticleToTarget& steer = MakeSteered(1, {1, 0, 0});
    steer.toDestroy = c.toDestroy;
    // Tests false once the object is destroyed. The steer reference dangles in that case, so it is
    // read again only in the branch where the object survives.
    engine::Ref<engine::SceneObject> object(&steer.Object());
    RaiseCounter<> finishes;
    finishes.Watch(steer.OnFinish);
    steer.InitWithTarget(scene.CreateObject("hud"));
    EXPECT_TRUE(steer.IsActive() && steer.IsInitialized());
    // 24 frames are 0.48 s, just short of the 0.5 s limit; the 25th reaches it.
    Frames(24);
    EXPECT_EQ(finishes.count, 0);
    Frames(1);
    EXPECT_EQ(finishes.count, 1) << "destroy " << c.toDestroy;
    if (c.toDestroy) {
      EXPECT_FALSE(object);
    } else {
      ASSERT_TRUE(object);
      EXPECT_FALSE(object->ActiveSelf());
      EXPECT_FALSE(steer.IsInitialized());
      EXPECT_EQ(steer.OnFinish.Count(), 0u);
    }
  }
}

}  // namespace
}  // namespace framework::test
