/*
 * Checks the data side of the line renderer and the outline on small scenes built by hand, with no
 * frames run and nothing drawn. The line test reads one stored point in world and in local mode.
 * The outline test collects renderers three times, as the list is first empty, then filled, then
 * holds a destroyed entry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/visual/LineRenderer.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Outline.h"

namespace engine::test {
namespace {

TEST(LineRenderer, LocalPointsFollowTheirObjectAndWorldPointsDoNot) {
  Scene scene;
  SceneObject& holder = scene.CreateObject("holder");
  holder.GetTransform().SetPosition(Vec3(10, 0, 0));
  holder.GetTransform().SetRotation(EulerDegrees(Vec3(0, 90, 0)));
  LineRenderer& line = holder.AddComponent<LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(1, Vec3(0, 0, 2));
  line.SetPosition(5, Vec3(9, 9, 9));  // out of range: ignored
  ASSERT_EQ(line.PositionCount(), 2u);

  for (const bool world : {true, false}) {
    line.useWorldSpace = world;
    const Vec3 end = line.WorldPosition(1);
    // In local mode the 90 degree turn about y carries (0, 0, 2) to (2, 0, 0), and the holder's
    // position adds 10, giving (12, 0, 0). In world mode the point is returned as stored.
    const Vec3 expected = world ? Vec3(0, 0, 2) : Vec3(12, 0, 0);
    EXPECT_NEAR(end.x, expected.x, 1e-5) << world;
    EXPECT_NEAR(end.z, expected.z, 1e-5) << world;
  }
  line.SetPositionCount(1);
  EXPECT_FALSE(line.IsVisible()) << "a line needs two points";
}

TEST(Outline, OutlinesItsListOrElseItsSubtreeAndSkipsDestroyedRenderers) {
  Scene scene;
  SceneObject& keeper = scene.CreateObject("keeper");
  SceneObject& body = scene.CreateObject("body", &keeper.GetTransform());
  MeshRenderer& bodyMesh = body.AddComponent<MeshRenderer>();
  Outline& outline = keeper.AddComponent<Outline>();

  std::vector<MeshRenderer*> seen;
  outline.GetRenderers(seen);
  EXPECT_EQ(seen, std::vector<MeshRenderer*>{&bodyMesh}) << "no list: its own subtree";

  SceneObject& hand = scene.CreateObject("hand", &keeper.GetTransform());
  MeshRenderer& handMesh = hand.AddComponent<MeshRenderer>();
  outline.renderers.emplace_back(&bodyMesh);
  outline.AddRenderersBelow(keeper);  // body is listed already; hand joins
  seen.clear();
  outline.GetRenderers(seen);
  // Exact equality also checks the order and that the body, listed by hand and found again below
  // the keeper, appears once.
  EXPECT_EQ(seen, (std::vector<MeshRenderer*>{&bodyMesh, &handMesh}));

  scene.Destroy(hand);
  seen.clear();
  outline.GetRenderers(seen);
  // No frame runs after Destroy, so the hand has to drop out at once although its entry was never
  // removed from the list.
  EXPECT_EQ(seen, std::vector<MeshRenderer*>{&bodyMesh});
}

}  // namespace
}  // namespace engine::test
