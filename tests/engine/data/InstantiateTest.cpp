// Instantiate builds a copy at the given pose under its parent, with references resolved and Awake and
// OnEnable run, before it returns.

#include <glm/gtc/epsilon.hpp>

#include "DataTestTypes.h"
#include "engine/data/Instantiate.h"

namespace datatest {
namespace {

bool Near(const engine::Vec3& a, const engine::Vec3& b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class Instantiating : public DataTest {
 protected:
  const engine::Template* Template(const std::string& rootActive) {
    Write("scenes/templates/P.json",
          R"({"$template": "P", "root": {"id": "root", "name": "Copy", "active": )" + rootActive +
              R"(, "position": [0, 7, 0],
      "components": [{"$type": "Probe", "self": "#root"}],
      "children": [{"id": "kid", "name": "Kid", "position": [0, 0, 1], "components": [{"$type": "Probe", "self": "#kid"}]}]}})");
    const engine::Template* t = db_->LoadTemplate("scenes/templates/P.json", faults_);
    EXPECT_TRUE(faults_.Ok()) << Faults();
    return t;
  }
};

TEST_F(Instantiating, AtAPoseUnderAParentRunsAwakeThenOnEnableBeforeReturning) {
  const engine::Template* t = Template("true");
  ASSERT_NE(t, nullptr);
  engine::SceneObject& parent = scene_.CreateObject("Parent");
  parent.GetTransform().SetPosition(engine::Vec3(10, 0, 0));
  const engine::Quat turn = engine::EulerDegrees(engine::Vec3(0, 90, 0));

  engine::SceneObject* copy =
      engine::Instantiate(scene_, *t, engine::Vec3(1, 2, 3), turn, &parent.GetTransform());

  ASSERT_NE(copy, nullptr);
  const std::vector<std::string> expected = {"Copy.Awake resolved", "Kid.Awake resolved", "Copy.OnEnable",
                                             "Kid.OnEnable"};
  EXPECT_EQ(Log(), expected);  // every Awake of the copy, then the OnEnables; Start waits for the frame
  EXPECT_EQ(copy->GetTransform().Parent(), &parent.GetTransform());
  EXPECT_TRUE(Near(copy->GetTransform().Position(), engine::Vec3(1, 2, 3)));
  // The child keeps its local offset, turned with the root: +z becomes +x.
  EXPECT_TRUE(Near(copy->GetTransform().Child(0)->Position(), engine::Vec3(2, 2, 3)));
}

TEST_F(Instantiating, WithItsOwnPoseAndInactiveRootAwakesWithoutEnabling) {
  const engine::Template* t = Template("false");
  ASSERT_NE(t, nullptr);
  engine::SceneObject* copy = engine::Instantiate(scene_, *t);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_TRUE(Near(copy->GetTransform().Position(), engine::Vec3(0, 7, 0)));
  EXPECT_EQ(Log(), (std::vector<std::string>{"Copy.Awake resolved", "Kid.Awake resolved"}));
}

}  // namespace
}  // namespace datatest
