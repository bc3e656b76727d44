// Trigger events: when Enter, Stay and Exit come, to whom, and how removals end an overlap.

#include <functional>

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

using Log = std::vector<std::string>;

// Runs a function at each fixed step or each frame of its object.
class Driver : public Component {
 public:
  // Both hooks are tested before they are called, because calling an empty std::function throws. A
  // test may therefore set just one of them.
  std::function<void(SceneObject&)> onFixed;
  std::function<void(SceneObject&)> onUpdate;
  void FixedUpdate(float) override {
    if (onFixed) onFixed(Object());
  }
  void Update(float) override {
    if (onUpdate) onUpdate(Object());
  }
};

// Destroys the object it meets from inside its own Enter callback, so a collider goes away while
// other events of the same step are still waiting to be delivered.
class DestroyOnEnter : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { GetScene().Destroy(other.Object()); }
};

// A static trigger zone and movers, each with a log of what its object hears.
class TriggerRig : public PhysicsRig {
 public:
  // A static trigger box spanning x, y, z in [-1, 1].
  SceneObject& Zone(const std::string& name = "zone", int layer = 0) {
    // No Rigidbody is added here, and that is what keeps the zone static. Zones and movers write
    // into the rig's one log, so the order of its entries also shows which object heard first.
    SceneObject& zone = At(name, Vec3(0), layer);
    AddBox(zone, Vec3(2), true);
    zone.AddComponent<TriggerLog>(&log);
    return zone;
  }
  // A kinematic sphere of radius 0.5 with a log.
  SceneObject& Mover(const Vec3& at, int layer = 0) {
    SceneObject& m = At("mover", at, layer);
    AddSphere(m, 0.5f);
    // Kinematic, so gravity does not pull the mover away between steps and it stays where a test
    // puts it.
    AddBody(m, true);
    m.AddComponent<TriggerLog>(&log);
    return m;
  }
  // What the log gained during the next step.
  std::string Step() {
    // The log is never cleared. The entries from this index on are the new ones, joined by " | ",
    // and a step without events gives an empty string.
    const size_t before = log.size();
    Steps(1);
    std::string out;
    for (size_t i = before; i < log.size(); ++i) out += (out.empty() ? "" : " | ") + log[i];
    return out;
  }

  Log log;
};

// The rig behind this fixture serves the tests that use a single scene. The table tests build a
// fresh TriggerRig for each case and leave this one empty.
class PhysicsTrigger : public ::testing::Test, public TriggerRig {};

TEST_F(PhysicsTrigger, EnterStayAndExitFollowTheOverlapOfAnythingThatMoves) {
  struct Case {
    const char* name;
    // Builds the mover at (-3, 0, 0) moving +0.4 per step; returns the name the zone will report.
    std::function<std::string(TriggerRig&)> build;
    bool meets;
  };
  // The movers' hooks hold this by reference and run during the steps below, so it has to outlive
  // each case's rig.
  const Vec3 kStep(0.4f, 0, 0);
  const Case cases[] = {
      {"kinematic body moved by MovePosition",
       [&](TriggerRig& t) {
         SceneObject& m = t.Mover(Vec3(-3, 0, 0));
         // MovePosition is asked for anew at each fixed step, from the position reached so far,
         // which gives the same path of 0.4 per step as the other movers.
         m.AddComponent<Driver>().onFixed = [&](SceneObject& o) {
           o.GetComponent<Rigidbody>()->MovePosition(o.GetTransform().Position() + kStep);
         };
         return std::string("mover");
       },
       true},
      {"dynamic body with a velocity",
       [&](TriggerRig& t) {
         SceneObject& m = t.At("mover", Vec3(-3, 0, 0));
         t.AddSphere(m, 0.5f);
         Rigidbody& body = t.AddBody(m);
         // Without gravity the body stays on the x axis, so the step numbers expected below hold
         // for it too.
         body.SetUseGravity(false);
         // 0.4 / 0.02 is a speed of 20 units per second, which covers 0.4 in a fixed step of 0.02
         // s.
         body.SetVelocity(kStep / 0.02f);
         m.AddComponent<TriggerLog>(&t.log);
         return std::string("mover");
       },
       true},
      {"character controller",
       [&](TriggerRig& t) {
         SceneObject& m = t.At("mover", Vec3(-3, 0, 0));
         // The controller stands in for both collider and body. To meet the zone at the same steps
         // as the sphere it must reach more than 0.4 and less than 0.8 along x: it touches at x =
         // -1.4 but not yet at x = -1.8.
         auto& cc = m.AddComponent<CharacterController>();
         cc.SetHeight(1);
         m.AddComponent<TriggerLog>(&t.log);
         m.AddComponent<Driver>().onFixed = [&](SceneObject& o) {
           o.GetComponent<CharacterController>()->Move(kStep);
         };
         return std::string("mover");
       },
       true},
      {"collider on a child of a kinematic body (the body's object hears too)",
       [&](TriggerRig& t) {
         SceneObject& m = t.At("mover", Vec3(-3, 0, 0));
         // The collider sits on the child while body and log sit on the parent. The zone names the
         // collider's object, "child", and the parent still hears the callbacks under its own
         // name.
         SceneObject& child = t.scene.CreateObject("child", &m.GetTransform());
         t.AddSphere(child, 0.5f);
         t.AddBody(m, true);
         m.AddComponent<TriggerLog>(&t.log);
         m.AddComponent<Driver>().onFixed = [&](SceneObject& o) {
           o.GetComponent<Rigidbody>()->MovePosition(o.GetTransform().Position() + kStep);
         };
         return std::string("child");
       },
       true},
      {"static collider moved by its transform (static geometry never meets static geometry)",
       [&](TriggerRig& t) {
         SceneObject& m = t.At("mover", Vec3(-3, 0, 0));
         t.AddSphere(m, 0.5f);
         m.AddComponent<TriggerLog>(&t.log);
         // With no body on either side the path through the zone is the same, yet each step must
         // log nothing.
         m.AddComponent<Driver>().onFixed = [&](SceneObject& o) {
           o.GetTransform().SetPosition(o.GetTransform().Position() + kStep);
         };
         return std::string("mover");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, so no mover or log entry carries over. The zone is built before
    // the mover, which is why its line comes first in each expected pair.
    TriggerRig t;
    t.Zone();
    const std::string seen = c.build(t);
    // Positions after step k: -3 + 0.4 k; the sphere meets the box from k = 4 (x = -1.4) to k = 11.
    for (int k = 1; k <= 13; ++k) {
      // At k = 3 the sphere's right edge is at -1.8 + 0.5 = -1.3, short of the box. At k = 4 it is
      // at -0.9, inside. At k = 11 the left edge is at 0.9, still inside, and at k = 12 it is at
      // 1.3, so the Exit comes then. Step 13 checks that nothing follows the Exit.
      const std::string got = t.Step();
      std::string want;
      if (c.meets && k == 4) want = "zone enter " + seen + " | mover enter zone";
      if (c.meets && k > 4 && k < 12) want = "zone stay " + seen + " | mover stay zone";
      if (c.meets && k == 12) want = "zone exit " + seen + " | mover exit zone";
      EXPECT_EQ(got, want) << "step " << k;
    }
  }
}

// An overlap is judged by where the colliders are at the step, not by a border being crossed: an
// object that appears inside gets its Enter, and one that jumps out gets its Exit.
TEST_F(PhysicsTrigger, StartingInsideAndTeleportsBeginAnOverlapAtTheNextStep) {
  SceneObject& zone = Zone();
  SceneObject& inside = Mover(Vec3(0));
  EXPECT_EQ(Step(), "zone enter mover | mover enter zone") << "created inside";
  EXPECT_EQ(Step(), "zone stay mover | mover stay zone");

  inside.GetTransform().SetPosition(Vec3(10, 0, 0));
  EXPECT_EQ(Step(), "zone exit mover | mover exit zone") << "teleported out";
  EXPECT_EQ(Step(), "");
  inside.GetTransform().SetPosition(Vec3(0.5f, 0, 0));
  EXPECT_EQ(Step(), "zone enter mover | mover enter zone") << "teleported in";
  // From x = 0.5 to x = -0.5 the sphere is inside the box at both ends, so the pair counts as the
  // same overlap and gets Stay, not Exit and Enter.
  inside.GetTransform().SetPosition(Vec3(-0.5f, 0, 0));
  EXPECT_EQ(Step(), "zone stay mover | mover stay zone") << "a jump within the zone keeps the overlap";

  zone.GetTransform().SetPosition(Vec3(30, 0, 0));
  EXPECT_EQ(Step(), "zone exit mover | mover exit zone") << "the trigger itself moved away";
}

TEST_F(PhysicsTrigger, OverlapsAtRestHoldUntilEitherSideChanges) {
  // The zone and two things at rest in it: a solid mover and a trigger sphere on a body (a pair of
  // triggers). Nothing moves for a while, then each side changes in its own way.
  SceneObject& zone = Zone();
  SceneObject& mover = Mover(Vec3(0.5f, 0, 0));
  SceneObject& probe = At("probe", Vec3(-0.5f, 0, 0));
  AddSphere(probe, 0.3f, true);
  AddBody(probe, true);
  probe.AddComponent<TriggerLog>(&log);
  const std::string stays = "zone stay mover | mover stay zone | zone stay probe | probe stay zone";
  EXPECT_EQ(Step(), "zone enter mover | mover enter zone | zone enter probe | probe enter zone");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Step(), stays) << "at rest, step " << k;

  SphereCollider& sphere = *mover.GetComponent<SphereCollider>();
  sphere.SetEnabled(false);
  sphere.SetEnabled(true);
  EXPECT_EQ(Step(),
            "zone exit mover | mover exit zone | zone enter mover | mover enter zone | "
            "zone stay probe | probe stay zone")
      << "switched off and on between steps";
  probe.GetComponent<Rigidbody>()->MovePosition(Vec3(-0.6f, 0, 0));
  EXPECT_EQ(Step(), stays) << "the probe moved within the zone";
  zone.GetTransform().SetPosition(Vec3(-1.6f, 0, 0));
  EXPECT_EQ(Step(), "zone exit mover | mover exit zone | zone stay probe | probe stay zone")
      << "the zone moved off the mover, still around the probe";
  probe.GetComponent<Rigidbody>()->MovePosition(Vec3(5, 0, 0));
  EXPECT_EQ(Step(), "zone exit probe | probe exit zone");
  EXPECT_EQ(Step(), "");
}

// The expected strings show who can still hear. A deactivated or destroyed object gets no Exit of
// its own, while switching off just the collider leaves its object active, so both sides hear it.
TEST_F(PhysicsTrigger, RemovingEitherSideEndsTheOverlapWithOneExit) {
  struct Case {
    const char* name;
    std::function<void(TriggerRig&, SceneObject& zone, SceneObject& mover)> act;
    std::string exits;  // what the step after the action logs
  };
  const Case cases[] = {
      {"mover moves out",
       [](TriggerRig&, SceneObject&, SceneObject& m) {
         // The move is requested here and takes effect within the next step, which already reports
         // the Exit.
         m.GetComponent<Rigidbody>()->MovePosition(Vec3(9, 0, 0));
       },
       "zone exit mover | mover exit zone"},
      {"mover deactivated", [](TriggerRig&, SceneObject&, SceneObject& m) { m.SetActive(false); },
       "zone exit mover"},
      {"mover's collider switched off",
       [](TriggerRig&, SceneObject&, SceneObject& m) { m.GetComponent<SphereCollider>()->SetEnabled(false); },
       "zone exit mover | mover exit zone"},
      {"mover destroyed between frames",
       [](TriggerRig& t, SceneObject&, SceneObject& m) { t.scene.Destroy(m); }, "zone exit mover"},
      {"zone deactivated", [](TriggerRig&, SceneObject& z, SceneObject&) { z.SetActive(false); },
       "mover exit zone"},
      {"zone's collider switched off",
       [](TriggerRig&, SceneObject& z, SceneObject&) { z.GetComponent<BoxCollider>()->SetEnabled(false); },
       "zone exit mover | mover exit zone"},
      {"zone destroyed between frames",
       [](TriggerRig& t, SceneObject& z, SceneObject&) { t.scene.Destroy(z); }, "mover exit zone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriggerRig t;
    SceneObject& zone = t.Zone();
    SceneObject& mover = t.Mover(Vec3(0.5f, 0, 0));
    EXPECT_EQ(t.Step(), "zone enter mover | mover enter zone");
    // The action runs between two steps, after the Enter has been delivered, so there is an open
    // overlap to end.
    c.act(t, zone, mover);
    EXPECT_EQ(t.Step(), c.exits);
    EXPECT_EQ(t.Step(), "") << "nothing after the exit";
  }
}

TEST_F(PhysicsTrigger, ADestroyedColliderStillEndsItsOverlapsWhenItGoesBeforeTheNextStep) {
  // Destroyed during Update: freed at the end of this frame, so the exit comes then.
  Zone();
  SceneObject& mover = Mover(Vec3(0));
  EXPECT_EQ(Step(), "zone enter mover | mover enter zone");
  // Makes the hook ask for destruction just once, even if Update should run again before the
  // object is gone.
  bool destroyed = false;
  mover.AddComponent<Driver>().onUpdate = [&](SceneObject& o) {
    if (!destroyed) o.GetScene().Destroy(o);
    destroyed = true;
  };
  // One frame holds the whole sequence: the fixed step logs both Stays, Update then destroys the
  // mover, and the zone hears its Exit before the frame is over.
  EXPECT_EQ(Step(), "zone stay mover | mover stay zone | zone exit mover");
  EXPECT_EQ(scene.FindObject("mover"), nullptr);
  EXPECT_EQ(Step(), "");
}

TEST_F(PhysicsTrigger, EventsOfAColliderRemovedByAnEarlierCallbackAreSkipped) {
  SceneObject& first = Zone("first");
  first.AddComponent<DestroyOnEnter>();
  Zone("second");
  Mover(Vec3(0));
  // first hears the mover and destroys it: the mover's own Enter and second's never come, and only
  // first, which did hear the Enter, hears the Exit.
  EXPECT_EQ(Step(), "first enter mover | first exit mover");
  EXPECT_EQ(Step(), "");
}

// The matrix is symmetric: a pair set as (1, 2) reads back as (2, 1), and either order changes it.
TEST_F(PhysicsTrigger, TheLayerMatrixDecidesWhichLayersMeet) {
  Zone("zone", 1);
  Mover(Vec3(0), 2);
  world.SetLayersCollide(1, 2, false);
  EXPECT_FALSE(world.LayersCollide(2, 1));
  EXPECT_EQ(Step(), "");
  EXPECT_EQ(Step(), "");
  // Nothing has moved since the start. Allowing the pair is enough to begin the overlap at the
  // next step, and forbidding it again ends the overlap with a normal Exit.
  world.SetLayersCollide(2, 1, true);
  EXPECT_EQ(Step(), "zone enter mover | mover enter zone");
  world.SetLayersCollide(1, 2, false);
  EXPECT_EQ(Step(), "zone exit mover | mover exit zone");
}

TEST_F(PhysicsTrigger, UnloadingTheSceneEndsItsOverlapsQuietly) {
  Zone();
  SceneObject& keeper = Mover(Vec3(0));
  // Has to come before Unload, which otherwise would remove the mover together with the zone.
  scene.KeepAcrossLoads(keeper);
  EXPECT_EQ(Step(), "zone enter mover | mover enter zone");
  scene.Unload();
  EXPECT_EQ(world.ColliderCount(), 1u) << "the kept object stays in the world";
  EXPECT_EQ(Step(), "") << "no exit from a zone that was unloaded with its scene";
  Zone();  // the next scene's zone, around the kept mover (created after it: the mover hears first)
  EXPECT_EQ(Step(), "mover enter zone | zone enter mover");
}

}  // namespace
}  // namespace engine::test
