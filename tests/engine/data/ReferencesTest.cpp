// References resolve within their scope to the component the data names; assets are shared by path.

#include "DataTestTypes.h"
#include "engine/data/Instantiate.h"

namespace datatest {
namespace {

TEST_F(DataTest, ReferencesFindDerivedTypesAndInterfaces) {
  Write("scenes/S.json", R"({"$scene": "S", "objects": [
    {"id": "o", "name": "O", "components": [{"$type": "Counter"}, {"$type": "Base"}, {"$type": "Derived"}]},
    {"id": "h", "name": "H", "components": [{"$type": "Holder",
      "required": "#o", "base": "#o:Derived", "greeter": "#o:IGreeter", "object": "#o",
      "list": ["#o", "#o:Base", "#o:Derived", null], "spot": {"where": "#h", "radius": 3}}]}
  ]})");
  ASSERT_TRUE(Load("S")) << Faults();

  engine::SceneObject* o = scene_.FindObject("O");
  auto* holder = Find<Holder>("H");
  ASSERT_TRUE(o && holder);
  Base* plain = dynamic_cast<Base*>(o->Components()[1].get());
  Derived* derived = o->GetComponent<Derived>();
  ASSERT_TRUE(plain && derived);

  EXPECT_EQ(holder->required.Get(), derived);  // "#o": the first component that is a Derived
  EXPECT_EQ(holder->base.Get(), derived);      // "#o:Derived" into a Ref<Base>
  EXPECT_EQ(holder->greeter.Get(), static_cast<IGreeter*>(derived));  // "#o:IGreeter": an interface
  EXPECT_EQ(holder->object.Get(), o);
  ASSERT_EQ(holder->list.size(), 4u);
  EXPECT_EQ(holder->list[0].Get(), plain);  // "#o": the first castable to Base
  EXPECT_EQ(holder->list[1].Get(), plain);  // "#o:Base": the first whose type is or derives from Base
  EXPECT_EQ(holder->list[2].Get(), derived);
  EXPECT_EQ(holder->list[3].Get(), nullptr);
  EXPECT_EQ(holder->spot.where.Get(), &holder->Object());  // inside a record
  EXPECT_EQ(holder->spot.radius, 3);
}

TEST_F(DataTest, IdsAreScopedPerTemplateCopy) {
  Write("scenes/templates/T.json", R"({"$template": "T", "root": {"id": "root", "name": "Copy",
    "components": [{"$type": "Holder", "required": "#inner", "object": "#root"}],
    "children": [{"id": "inner", "name": "Inner", "components": [{"$type": "Derived"}]}]}})");
  Write("scenes/S.json", R"({"$scene": "S", "objects": [
    {"id": "inner", "name": "SceneInner", "components": [{"$type": "Derived"}]},
    {"id": "a", "template": "@scenes/templates/T.json", "name": "A"},
    {"id": "b", "template": "@scenes/templates/T.json", "name": "B", "position": [5, 0, 0]},
    {"id": "user", "name": "User", "components": [{"$type": "Holder", "required": "#inner", "object": "#b"}]}
  ]})");
  ASSERT_TRUE(Load("S")) << Faults();

  // Each copy's inner references point into that copy, never into the scene or the other copy.
  const auto expectSelfContained = [](engine::SceneObject* copy) {
    ASSERT_NE(copy, nullptr);
    auto* holder = copy->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->required.Get(), nullptr);
    EXPECT_EQ(holder->required->Object().GetTransform().Parent(), &copy->GetTransform());
    EXPECT_EQ(holder->object.Get(), copy);
  };
  engine::SceneObject* a = scene_.FindObject("A");
  engine::SceneObject* b = scene_.FindObject("B");
  expectSelfContained(a);
  expectSelfContained(b);
  EXPECT_EQ(b->GetTransform().LocalPosition(), engine::Vec3(5, 0, 0));  // the instance's override

  // The scene's own ids: "#inner" is the scene's object, "#b" the root of the second copy.
  auto* user = Find<Holder>("User");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(&user->required->Object(), scene_.FindObject("SceneInner"));
  EXPECT_EQ(user->object.Get(), b);

  // Copies made at run time get their own ids too.
  const engine::Template* t = db_->LoadTemplate("scenes/templates/T.json", faults_);
  ASSERT_NE(t, nullptr);
  engine::SceneObject* c1 = engine::Instantiate(scene_, *t);
  engine::SceneObject* c2 = engine::Instantiate(scene_, *t);
  expectSelfContained(c1);
  expectSelfContained(c2);
  EXPECT_TRUE(faults_.Ok()) << Faults();
}

TEST_F(DataTest, AssetsAreSharedByPathAcrossSceneLoads) {
  Write("data/t.json", R"({"$type": "Tint", "color": "#FF000080"})");
  Write("scenes/S.json", R"({"$scene": "S", "objects": [
    {"id": "o", "name": "O", "components": [{"$type": "Derived"}, {"$type": "Holder", "required": "#o", "tint": "@data/t.json"}]},
    {"id": "p", "name": "P", "components": [{"$type": "Derived"}, {"$type": "Holder", "required": "#p", "tint": "@data/./t.json"}]}
  ]})");
  ASSERT_TRUE(Load("S")) << Faults();
  Tint* shared = Find<Holder>("O")->tint;
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(Find<Holder>("P")->tint, shared);
  EXPECT_EQ(db_->Load<Tint>("data/t.json", faults_), shared);
  EXPECT_EQ(shared->AssetPath(), "data/t.json");
  EXPECT_EQ(shared->color, (engine::Color{1, 0, 0, 128.0f / 255.0f}));

  // State kept in an asset outlives the scene.
  shared->flavour = Flavour::Bitter;
  Holder* before = Find<Holder>("O");
  ASSERT_TRUE(Load("S")) << Faults();
  EXPECT_NE(Find<Holder>("O"), before);
  EXPECT_EQ(Find<Holder>("O")->tint, shared);
  EXPECT_EQ(shared->flavour, Flavour::Bitter);
}

TEST_F(DataTest, AssetCyclesLoadEachAssetOnce) {
  Write("data/a.json", R"({"$type": "Catalogue", "label": "a", "next": "@data/b.json",
    "inlineTint": {"$type": "Tint", "flavour": "Sour"}, "tints": ["@data/t.json", "@data/t.json"]})");
  Write("data/b.json", R"({"$type": "Catalogue", "label": "b", "next": "@data/a.json"})");
  Write("data/t.json", R"({"$type": "Tint"})");

  Catalogue* a = db_->Load<Catalogue>("data/a.json", faults_);
  ASSERT_NE(a, nullptr) << Faults();
  EXPECT_TRUE(faults_.Ok()) << Faults();
  ASSERT_NE(a->next, nullptr);
  EXPECT_EQ(a->next->label, "b");
  EXPECT_EQ(a->next->next, a);
  EXPECT_EQ(db_->Load<Catalogue>("data/b.json", faults_), a->next);
  ASSERT_EQ(a->tints.size(), 2u);
  EXPECT_EQ(a->tints[0], a->tints[1]);
  // An inline asset belongs to the asset that holds it: no path of its own.
  ASSERT_NE(a->inlineTint, nullptr);
  EXPECT_EQ(a->inlineTint->flavour, Flavour::Sour);
  EXPECT_EQ(a->inlineTint->AssetPath(), "");
}

TEST(TypeRegistryTest, RegisteringAgainChangesNothing) {
  engine::TypeRegistry& r = TestRegistry();
  const size_t types = r.Types().size();
  const engine::TypeInfo& derived = r.Component<Derived, Base, IGreeter>("Derived");
  r.Component<Base>("Base");
  r.Enum<Flavour>("Flavour", {{"Other", Flavour::Sweet}});
  EXPECT_EQ(&derived, r.Find("Derived"));
  EXPECT_EQ(r.Types().size(), types);
  EXPECT_EQ(r.Find("Base")->OwnFields().size(), 1u);  // Describe ran once
  EXPECT_EQ(r.EnumOf<Flavour>()->List(), "Sweet, Sour, Bitter");
  EXPECT_TRUE(derived.IsA(*r.Find("IGreeter")));
  EXPECT_FALSE(r.Find("Base")->IsA(derived));
}

// "set" changes the settings of a copy's components, one instance at a time: on the root or on an inner
// object by its id, with references into the scene's own ids; the template's other settings stay.
TEST_F(DataTest, InstanceChangesApplyToThatCopyOnly) {
  Write("scenes/templates/T.json", R"({"$template": "T", "root": {"id": "root", "name": "Copy",
    "components": [{"$type": "Holder", "required": "#inner", "object": "#root"}],
    "children": [{"id": "inner", "name": "Inner", "components": [{"$type": "Derived", "speed": 4, "extra": 1}]}]}})");
  Write("scenes/S.json", R"({"$scene": "S", "objects": [
    {"id": "target", "name": "Target"},
    {"id": "a", "template": "@scenes/templates/T.json", "name": "A"},
    {"id": "b", "template": "@scenes/templates/T.json", "name": "B", "set": [
      {"$type": "Holder", "object": "#target"},
      {"$type": "Base", "$on": "inner", "extra": 7}]}
  ]})");
  ASSERT_TRUE(Load("S")) << Faults();

  auto* a = scene_.FindObject("A");
  auto* b = scene_.FindObject("B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto* holderB = b->GetComponent<Holder>();
  EXPECT_EQ(holderB->object.Get(), scene_.FindObject("Target"));
  ASSERT_NE(holderB->required.Get(), nullptr);  // kept from the template, still inside the copy
  EXPECT_EQ(holderB->required->extra, 7);       // matched through its base type
  EXPECT_EQ(holderB->required->speed, 4);
  auto* holderA = a->GetComponent<Holder>();
  EXPECT_EQ(holderA->object.Get(), a);
  EXPECT_EQ(holderA->required->extra, 1);
}

}  // namespace
}  // namespace datatest
