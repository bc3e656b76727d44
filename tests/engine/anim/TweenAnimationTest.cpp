// Designer tweens: played and restarted by id, autoplay on enable, and their settings read from data.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/TweenAnimation.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Scene.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"
#include "engine/ui/UiTypes.h"

namespace engine {
namespace {

// Settings not passed in keep their defaults, which the tests rely on: a play lasts 1 s and moves
// linearly. Autoplay is written only after the component has been added, so a caller who wants it
// to act on enabling must have the object inactive at this point.
TweenAnimation& AddAnimation(SceneObject& o, const char* id, TweenAnimationKind kind, Vec3 to,
                             bool autoplay = false) {
  auto& a = o.AddComponent<TweenAnimation>();
  a.id = id;
  a.kind = kind;
  a.to = to;
  a.autoplay = autoplay;
  return a;
}

// The by-id calls return how many animations matched, so PlayById gives 1 even when the match is
// already running and 0 stands for an unknown id. The move goes 0 to 4 over 1 s: y is 2 at 0.5 s
// and 3 at 0.75 s, then a restart puts it back to 0 and a full second is needed again.
TEST(TweenAnimation, RestartByIdRewindsWhilePlayByIdLeavesARunningPlayAlone) {
  Scene scene;
  SceneObject& o = scene.CreateObject("hand");
  TweenAnimation& up = AddAnimation(o, "up", TweenAnimationKind::Move, Vec3(0, 4, 0));
  AddAnimation(o, "grow", TweenAnimationKind::Scale, Vec3(2, 2, 2));
  int ends = 0;
  up.onComplete.Add(Callback<>::Function([&] { ++ends; }));
  // Reads the transform afresh at each call, so it can also show a change made between frames.
  auto y = [&] { return o.GetTransform().Position().y; };

  EXPECT_EQ(TweenAnimation::PlayById(o, "up"), 1);
  scene.AdvanceSeconds(0.5);
  EXPECT_FLOAT_EQ(y(), 2);
  EXPECT_EQ(TweenAnimation::PlayById(o, "up"), 1);  // already playing: goes on
  scene.AdvanceSeconds(0.25);
  EXPECT_FLOAT_EQ(y(), 3);
  EXPECT_EQ(TweenAnimation::RestartById(o, "up"), 1);
  EXPECT_EQ(y(), 0);  // back at the pose of its first play, at once
  scene.AdvanceSeconds(0.5);
  EXPECT_FLOAT_EQ(y(), 2);
  scene.AdvanceSeconds(0.5);
  EXPECT_EQ(y(), 4);
  EXPECT_EQ(ends, 1);  // the restarted play did not complete
  EXPECT_EQ(TweenAnimation::RestartById(o, "missing"), 0);
  EXPECT_EQ(o.GetTransform().LocalScale(), Vec3(1, 1, 1));  // "grow" never ran
  EXPECT_FALSE(up.IsPlaying());
}

// The start pose is taken on the first play and used again later. Halfway from 0.5 to 1 the scale
// is 0.75; hiding and showing the popup then starts again from 0.5, not from 0.75. Without this a
// popup closed early would begin its next play from a half-grown size.
TEST(TweenAnimation, AutoplayRestartsEachTimeTheObjectIsShown) {
  Scene scene;
  SceneObject& popup = scene.CreateObject("popup");
  popup.SetActive(false);  // configured while hidden, as a loader would
  popup.GetTransform().SetLocalScale(Vec3(0.5f, 0.5f, 0.5f));
  TweenAnimation& a = AddAnimation(popup, "show", TweenAnimationKind::Scale, Vec3(1, 1, 1), true);
  EXPECT_FALSE(a.IsPlaying());
  popup.SetActive(true);
  EXPECT_TRUE(a.IsPlaying());
  scene.AdvanceSeconds(0.5);
  EXPECT_FLOAT_EQ(popup.GetTransform().LocalScale().x, 0.75f);
  popup.SetActive(false);
  popup.SetActive(true);
  EXPECT_EQ(popup.GetTransform().LocalScale().x, 0.5f);
  scene.AdvanceSeconds(1);
  EXPECT_EQ(popup.GetTransform().LocalScale().x, 1);
}

// Reads a component through its registered type, with no scene or object around it. The context's
// pointer is that of the component, and each fault adds the name of the setting to it.
TEST(TweenAnimation, SettingsComeFromDataByName) {
  TypeRegistry registry;
  RegisterUiTypes(registry);
  const TypeInfo* type = registry.Find("TweenAnimation");
  ASSERT_NE(type, nullptr);
  Diagnostics faults;
  ReadContext c(registry, faults, "scenes/S.json", "/objects/0/components/1");

  TweenAnimation a;
  // The ease and the curve are both given here and both kept: reading one does not clear the
  // other.
  type->Read(static_cast<Component*>(&a), nlohmann::json::parse(R"({"id": "show", "kind": "LocalRotate",
      "to": [0, 90, 0], "duration": 0.5, "delay": 0.1, "ease": "OutBack", "curve": [[0, 0, 0, 0], [1, 1, 0, 0]],
      "loops": -1, "loopType": "Yoyo", "autoplay": true, "unscaledTime": true})"),
             c);
  ASSERT_TRUE(faults.Ok()) << faults.Format();
  EXPECT_EQ(a.id, "show");
  EXPECT_EQ(a.kind, TweenAnimationKind::LocalRotate);
  EXPECT_EQ(a.to, Vec3(0, 90, 0));
  EXPECT_EQ(a.duration, 0.5f);
  EXPECT_EQ(a.delay, 0.1f);
  EXPECT_EQ(a.ease, Ease::OutBack);
  // Two keys with flat tangents from (0, 0) to (1, 1) are exactly the default ease in-out curve.
  EXPECT_EQ(a.curve, AnimationCurve::EaseInOut());
  EXPECT_EQ(a.loops, -1);
  EXPECT_EQ(a.loopType, LoopType::Yoyo);
  EXPECT_TRUE(a.autoplay);
  EXPECT_TRUE(a.unscaledTime);

  TweenAnimation b;
  // Reuses the context and its fault list. The first read left the list empty, so both faults
  // counted below come from this text. One bad setting does not stop the reading of the next: the
  // misspelt ease and the two-number key are each reported.
  type->Read(static_cast<Component*>(&b), nlohmann::json::parse(R"({"ease": "OutBak", "curve": [[0, 0]]})"),
             c);
  ASSERT_EQ(faults.Count(), 2u) << faults.Format();
  EXPECT_EQ(faults.All()[0].pointer, "/objects/0/components/1/ease");
  EXPECT_NE(faults.All()[0].message.find("OutBak"), std::string::npos) << faults.All()[0].message;
  EXPECT_EQ(faults.All()[1].pointer, "/objects/0/components/1/curve/0");
  EXPECT_EQ(b.ease, Ease::Linear);  // faulty settings keep their defaults
  EXPECT_TRUE(b.curve.Empty());
}

}  // namespace
}  // namespace engine
