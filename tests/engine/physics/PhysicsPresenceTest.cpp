#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

// Listens to the world's colliders coming and going, as "<object> in|out solid|trigger".
class PhysicsPresence : public PhysicsTest {
 public:
  PhysicsPresence() {
    world.ColliderPresenceChanged().Add(Callback<Collider&, bool>::Function([this](Collider& c, bool in) {
      log.push_back(c.Object().Name() + (in ? " in " : " out ") + (c.IsTrigger() ? "trigger" : "solid"));
    }));
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(PhysicsPresence, EveryWayIntoAndOutOfTheWorldIsAnnouncedOnce) {
  SceneObject& garden = At("garden", Vec3(0, 0, 0));
  SceneObject& fence = scene.CreateObject("fence", &garden.GetTransform());
  BoxCollider& box = AddBox(fence, Vec3(1, 2, 8));
  EXPECT_EQ(Take(), Log{"fence in solid"});

  box.SetEnabled(false);
  box.SetEnabled(false);
  EXPECT_EQ(Take(), Log{"fence out solid"});
  box.SetIsTrigger(true);  // out of the world: nothing to announce
  box.SetIsTrigger(false);
  box.SetEnabled(true);
  EXPECT_EQ(Take(), Log{"fence in solid"});

  garden.SetActive(false);
  fence.SetActive(false);
  garden.SetActive(true);
  EXPECT_EQ(Take(), Log{"fence out solid"});
  fence.SetActive(true);
  EXPECT_EQ(Take(), Log{"fence in solid"});

  // A solid turned into a trigger leaves as it was and comes back as it is.
  box.SetIsTrigger(true);
  box.SetIsTrigger(true);
  EXPECT_EQ(Take(), (Log{"fence out solid", "fence in trigger"}));
  box.SetIsTrigger(false);
  EXPECT_EQ(Take(), (Log{"fence out trigger", "fence in solid"}));

  // Destruction is announced when its hooks run, at the end of the frame.
  scene.Destroy(garden);
  EXPECT_TRUE(Take().empty());
  Steps(1);
  EXPECT_EQ(Take(), Log{"fence out solid"});
}

TEST_F(PhysicsPresence, UnloadingAnnouncesEveryColliderLeaving) {
  AddBox(At("wall", Vec3(0, 0, 0)), Vec3(1, 1, 1));
  AddSphere(At("coin", Vec3(3, 0, 0)), 0.5f, true);
  Take();
  scene.Unload();
  Log out = Take();
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (Log{"coin out trigger", "wall out solid"}));
}

}  // namespace
}  // namespace engine::test
