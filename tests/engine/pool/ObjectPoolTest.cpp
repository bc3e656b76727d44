/*
 * Tests a pool that copies a template into inactive scene objects and lends them out. The fixture
 * builds a scene with one pool of size three; the tests then change the pool's fields and call
 * Fill or Get. The probe component counts the hooks a copy receives, which tells a copy that only
 * woke from one that was also enabled. A copy counts as free for as long as it is inactive, so
 * activating and deactivating it is all that takes it and gives it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Registry.h"
#include "engine/data/Template.h"
#include "engine/pool/ObjectPool.h"

namespace engine::test {
namespace {

// Counts the hooks a pooled copy receives.
class PoolProbe : public Component {
 public:
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  int awakes = 0;
  int enables = 0;
};

class ObjectPoolTest : public ::testing::Test {
 protected:
  // assets takes registry and coin takes assets, so the members must stay declared in that order.
  // The template names PoolProbe by string; the body registers that name before a test can call
  // Fill.
  ObjectPoolTest()
      : assets(std::filesystem::temp_directory_path(), registry),
        coin("scenes/templates/Coin.json", "Coin",
             nlohmann::json::parse(R"({"name": "Coin", "components": [{"$type": "PoolProbe"}],
                                       "children": [{"name": "Shine"}]})"),
             assets) {
    registry.Component<PoolProbe>("PoolProbe");
    SceneObject& holder = scene.CreateObject("coins");
    pool = &holder.AddComponent<ObjectPool>();
    pool->prefab = &coin;
    pool->size = 3;
  }

  TypeRegistry registry;
  AssetDatabase assets;
  Template coin;
  Scene scene;
  ObjectPool* pool = nullptr;
};

TEST_F(ObjectPoolTest, FillMakesInactiveCopiesUnderItsParentThatWakeButAreNotEnabled) {
  pool->Fill();
  ASSERT_EQ(pool->Count(), 3u);
  const Transform& home = pool->GetTransform();
  ASSERT_EQ(home.ChildCount(), 3u);
  for (size_t i = 0; i < home.ChildCount(); ++i) {
    SceneObject& copy = home.Child(i)->Object();
    EXPECT_FALSE(copy.ActiveSelf());
    PoolProbe* probe = copy.GetComponent<PoolProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_EQ(probe->enables, 0) << "a copy is enabled only when someone takes it";
    EXPECT_EQ(copy.GetTransform().ChildCount(), 1u) << "the whole template is copied";
  }

  pool->Fill();
  EXPECT_EQ(pool->Count(), 3u) << "a second fill adds nothing";
  // One of three copies goes, so the next fill has one to make. None was ever activated, hence
  // three free at the end.
  scene.Destroy(home.Child(0)->Object());
  pool->Fill();
  EXPECT_EQ(pool->Count(), 3u) << "a fill replaces what was destroyed";
  EXPECT_EQ(pool->FreeCount(), 3u);
}

TEST_F(ObjectPoolTest, CopiesLiveUnderTheChosenParent) {
  SceneObject& elsewhere = scene.CreateObject("elsewhere");
  pool->parent.Reset(&elsewhere);
  pool->size = 1;
  pool->Fill();
  EXPECT_EQ(elsewhere.GetTransform().ChildCount(), 1u);
  EXPECT_EQ(pool->GetTransform().ChildCount(), 0u);
}

TEST_F(ObjectPoolTest, GetHandsOutOnlyInactiveObjectsAndGrowsOnlyWhenAllowed) {
  for (const bool canGrow : {true, false}) {
    SCOPED_TRACE(canGrow ? "growing" : "fixed");
    pool->canGrow = canGrow;
    pool->size = 2;
    // Clears the three copies the growing round left. Counting down keeps the remaining indexes
    // valid if a child leaves the list at once, and the test before the decrement stops the
    // unsigned index from wrapping.
    for (size_t i = pool->GetTransform().ChildCount(); i-- > 0;)
      scene.Destroy(pool->GetTransform().Child(i)->Object());
    scene.AdvanceFixedSteps(1);
    pool->Fill();

    SceneObject* a = pool->Get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pool->Get(), a) << "free until the caller activates it";
    a->SetActive(true);
    EXPECT_EQ(a->GetComponent<PoolProbe>()->enables, 1);
    SceneObject* b = pool->Get();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    b->SetActive(true);

    SceneObject* c = pool->Get();
    if (canGrow) {
      ASSERT_NE(c, nullptr);
      EXPECT_FALSE(c->ActiveSelf());
      EXPECT_EQ(pool->Count(), 3u);
    } else {
      EXPECT_EQ(c, nullptr);
      EXPECT_EQ(pool->Count(), 2u);
    }

    b->SetActive(false);  // given back
    // In the growing round c is free too, so this also expects the earlier copy b to be picked
    // ahead of c.
    EXPECT_EQ(pool->Get<PoolProbe>(), b->GetComponent<PoolProbe>());
  }
}

TEST_F(ObjectPoolTest, WithoutATemplateThereIsNothingToHandOut) {
  pool->prefab = nullptr;
  pool->Fill();
  EXPECT_EQ(pool->Count(), 0u);
  EXPECT_EQ(pool->Get(), nullptr);
}

}  // namespace
}  // namespace engine::test
