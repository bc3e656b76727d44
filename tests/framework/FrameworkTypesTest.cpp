/*
 * Loads small scenes from JSON and checks that each named setting lands in the right component
 * member. The types are registered first, then Load parses the text into the shared scene and
 * collects problems in the diagnostics. One test reads values, references and an untouched default
 * back from the components; the other leaves out a required reference and checks where the fault
 * is reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/EngineTypesPresentation.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/UiTypes.h"
#include "framework/DelayedIndicator.h"
#include "framework/FrameworkTypes.h"
#include "framework/ImageFiller.h"
#include "framework/MoveTowardsTarget.h"
#include "framework/TwTimerDisplay.h"

namespace framework::test {
namespace {

class FrameworkTypesTest : public ::testing::Test {
 protected:
  FrameworkTypesTest() {
    RegisterUiTypes(registry);
    engine::RegisterPresentationTypes(registry);
    RegisterFrameworkTypes(registry);
    RegisterFrameworkTypes(registry);  // twice is harmless
  }
  // Returns the loader's verdict; the reasons stay in faults, which the tests print when an
  // expectation fails.
  bool Load(const char* json) {
    return engine::LoadSceneJson(scene, assets, nlohmann::json::parse(json), "test.json", "Test", faults);
  }

  // Members are initialised in declaration order and the asset database takes the registry, so the
  // registry has to stay above it.
  engine::TypeRegistry registry;
  engine::AssetDatabase assets{std::filesystem::temp_directory_path() / "keeper-framework-types", registry};
  engine::Diagnostics faults;
  engine::Scene scene;
};

TEST_F(FrameworkTypesTest, ScenesSetTheSettingsByTheirNames) {
  // References come in two forms: "#ring:Image" names an object and one of its components, while
  // "#timer" names only the object and must still arrive as its TwTimer.
  ASSERT_TRUE(Load(R"({"$scene": "Test", "objects": [
    {"id": "ring", "name": "Ring", "components": [
      {"$type": "Image"},
      {"$type": "ImageFiller", "image": "#ring:Image", "speed": 1.4, "hideOnStart": true}]},
    {"id": "timer", "name": "Timer", "components": [
      {"$type": "TwTimer", "time": 30, "destroyOnFinish": true},
      {"$type": "TextLabel"},
      {"$type": "TwTimerDisplay", "timer": "#timer", "txtCounter": "#timer:TextLabel", "updateTime": 0.5},
      {"$type": "DelayedIndicator", "_counterTarget": 10, "timer": "#timer"}]},
    {"id": "coin", "name": "Coin", "components": [
      {"$type": "MoveTowardsTarget", "duration": 0.4, "_keepUpdateAfterFinish": true,
       "animationCurve": [[0, 0, 0, 0], [1, 1, 2, 0]]}]}
  ]})"))
      << faults.Format();
  const auto* ring = scene.FindComponent<ImageFiller>();
  // ASSERT stops the test here, because the lines below dereference the pointer.
  ASSERT_NE(ring, nullptr);
  EXPECT_FLOAT_EQ(ring->speed, 1.4f);  // a field of the base bar
  EXPECT_TRUE(ring->hideOnStart);
  EXPECT_TRUE(ring->image);
  const auto* display = scene.FindComponent<Tidewell::TwTimerDisplay>();
  ASSERT_NE(display, nullptr);
  // Reading 30 through the display's own reference shows that it was bound to the timer declared
  // beside it.
  EXPECT_FLOAT_EQ(display->timer->time, 30);
  EXPECT_TRUE(display->timer->destroyOnFinish);
  EXPECT_EQ(scene.FindComponent<DelayedIndicator>()->_counterTarget, 10);
  EXPECT_EQ(scene.FindComponent<DelayedIndicator>()->_counterAddition, 5);  // the default stays
  const auto* mover = scene.FindComponent<MoveTowardsTarget>();
  EXPECT_TRUE(mover->_keepUpdateAfterFinish);
  EXPECT_EQ(mover->animationCurve.Keys().size(), 2u);
}

TEST_F(FrameworkTypesTest, AMissingRequiredReferenceIsReportedWithItsPlace) {
  EXPECT_FALSE(Load(R"({"$scene": "Test", "objects": [
    {"id": "t", "name": "Display", "components": [{"$type": "TextLabel"},
      {"$type": "TwTimerDisplay", "txtCounter": "#t:TextLabel"}]}]})"));
  // Indexes count from zero: this is the second component of the first object, the display and not
  // the label.
  EXPECT_NE(faults.Format().find("test.json:/objects/0/components/1"), std::string::npos) << faults.Format();
  // The search is case-sensitive, so the type name TwTimerDisplay would not satisfy it; the field
  // itself has to be named.
  EXPECT_NE(faults.Format().find("timer"), std::string::npos) << faults.Format();
}

}  // namespace
}  // namespace framework::test
