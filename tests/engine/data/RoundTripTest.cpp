// Load, dump, load, dump gives the same JSON, over every registered test type and every value kind.

#include <set>

#include "DataTestTypes.h"
#include "engine/data/Dump.h"

namespace datatest {
namespace {

// Adds the $type of j and of everything nested in it to out. Objects and arrays are walked
// recursively and other values end the descent, so a type is found at any depth, such as on a
// component of a child object.
void CollectTypes(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    // get throws on a value that is not a string, so the kind is tested first.
    if (const auto t = j.find("$type"); t != j.end() && t->is_string()) out.insert(t->get<std::string>());
    for (const auto& [key, value] : j.items()) CollectTypes(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j) CollectTypes(value, out);
  }
}

// Compares dump with dump, not with the source text, because the dump has one form for values the
// source may write in several: the color #336699 comes out as four numbers and flavour 2 as a
// name.
TEST_F(DataTest, DumpOfALoadedSceneAndAssetLoadsBackToTheSameDump) {
  Write("data/t.json", R"({"$type": "Tint", "color": [0.5, 0.25, 1], "flavour": "Sour"})");
  // The catalogue's next names its own file, so loading has to cope with a cycle; total is above
  // the signed 32-bit limit of 2147483647, and tints holds a null beside a reference.
  Write("data/c.json", R"({"$type": "Catalogue", "flag": true, "count": -3, "total": 4000000000, "ratio": 0.1,
    "precise": 0.1, "label": "cat", "flavour": 2, "size": [1, 2], "offset": [1, 2, 3], "turn": [0, 90, 0],
    "color": "#336699", "stats": {"level": 2, "weight": 3.5, "steps": [1, 2]},
    "table": [{"level": 1}, {"level": 2, "steps": [3]}], "names": ["a", "b"], "switches": [true, false],
    "flavours": ["Sour", "Sweet"], "tint": "@data/t.json", "inlineTint": {"$type": "Tint", "flavour": "Bitter"},
    "tints": ["@data/t.json", null], "prefab": "@scenes/templates/T.json", "next": "@data/c.json"})");
  Write(
      "scenes/templates/T.json",
      R"({"$template": "T", "root": {"id": "root", "name": "TRoot", "components": [{"$type": "Probe", "self": "#root"}]}})");
  Write("scenes/RT.json", R"({"$scene": "RT", "objects": [
    {"id": "o", "name": "O", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [10, 20, 30],
     "scale": [2, 2, 2], "components": [{"$type": "Base", "speed": 2.5}, {"$type": "Derived", "speed": 0.1, "extra": 4,
     "$enabled": false}, {"$type": "Counter"}, {"$type": "Probe", "self": "#o"}],
     "children": [{"id": "k", "name": "Kid", "active": false, "components": [{"$type": "Holder", "required": "#o",
       "base": "#o:Base", "greeter": "#o:IGreeter", "object": "#k", "list": ["#o:Derived", null],
       "spot": {"where": "#o", "radius": 2}, "tint": "@data/t.json"}]}]},
    {"id": "r", "name": "R", "components": [{"$type": "Relay", "onFire": [
      {"target": "#o", "call": "Add"}, {"target": "#o:Counter", "call": "Add", "arg": 10},
      {"target": "#o:Counter", "call": "Ping"}, {"target": "#o:Counter", "call": "Rename", "arg": "x"},
      {"target": "#o:Counter", "call": "Choose", "arg": "Sour"}, {"target": "#o:Counter", "call": "Take", "arg": "#o"},
      {"target": "#o:Counter", "call": "PointAt", "arg": "#k"}, {"target": "#o:Counter", "call": "Scale", "arg": 1.5},
      {"target": "#o:Counter", "call": "Toggle", "arg": true}, {"target": "#k", "call": "SetActive", "arg": true},
      {"target": "#o:Base", "call": "SetEnabled", "arg": false}]}]},
    {"id": "i", "template": "@scenes/templates/T.json", "name": "Instance", "position": [0, 1, 0]}
  ]})");

  ASSERT_TRUE(Load("RT")) << Faults();
  const nlohmann::json scene1 = engine::DumpScene(scene_, TestRegistry());
  Catalogue* catalogue = db_->Load<Catalogue>("data/c.json", faults_);
  ASSERT_NE(catalogue, nullptr);
  const nlohmann::json asset1 = engine::DumpAsset(*catalogue, TestRegistry());

  // The first dump is loaded from memory into a separate scene, so what that scene holds comes
  // from the dump and not from scene_.
  engine::Scene second;
  ASSERT_TRUE(engine::LoadSceneJson(second, *db_, scene1, "dump.json", "RT", faults_)) << Faults();
  EXPECT_EQ(engine::DumpScene(second, TestRegistry()), scene1);
  // The copy's next still names data/c.json and not the copy, which lets the two dumps be equal.
  Write("data/copy.json", asset1.dump(2));
  Catalogue* copy = db_->Load<Catalogue>("data/copy.json", faults_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(engine::DumpAsset(*copy, TestRegistry()), asset1);
  EXPECT_TRUE(faults_.Ok()) << Faults();
  second.Unload();

  // The dumps carry what was loaded, in the loader's own forms.
  const nlohmann::json& o = scene1["objects"][0];
  EXPECT_EQ(o["components"][0]["speed"], 2.5);
  EXPECT_EQ(o["components"][1]["speed"], 0.1);  // floats written in their shortest form
  EXPECT_EQ(o["components"][1]["$enabled"], false);
  EXPECT_EQ(o["children"][0]["active"], false);
  // The id o in the source is o1 in the dump, and references follow it.
  EXPECT_EQ(o["children"][0]["components"][0]["base"], "#o1:Base");
  EXPECT_EQ(scene1["objects"][1]["components"][0]["onFire"][4]["arg"], "Sour");
  EXPECT_EQ(scene1["objects"][1]["components"][0]["onFire"].size(), 11u);
  // The source gives the number 2, and the dump writes the name.
  EXPECT_EQ(asset1["flavour"], "Bitter");
  // 0x33 is 51, and 51 / 255 = 0.2; 0x66 and 0x99 give 0.4 and 0.6, and alpha, absent from the
  // source, becomes 1.
  EXPECT_EQ(asset1["color"], nlohmann::json::parse("[0.2, 0.4, 0.6, 1]"));
  EXPECT_EQ(asset1["turn"], nlohmann::json::parse("[0, 90, 0]"));
  EXPECT_EQ(asset1["prefab"], "@scenes/templates/T.json");

  // Every registered type that can appear in data took part.
  std::set<std::string> seen;
  CollectTypes(scene1, seen);
  CollectTypes(asset1, seen);
  // A type newly added to the registry fails here until the JSON above uses it.
  for (const engine::TypeInfo* type : TestRegistry().Types()) {
    // Interfaces are left out: IGreeter above appears just as the type part of a reference, not as
    // a $type.
    if (type->Kind() == engine::TypeKind::Interface) continue;
    EXPECT_TRUE(seen.count(type->Name())) << type->Name() << " is not covered by the round trip";
  }
}

}  // namespace
}  // namespace datatest
