// Faulty data is reported with file, JSON pointer and what was expected, and a faulty scene is not built.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "DataTestTypes.h"

namespace datatest {
namespace {

// Feeds faulty scene, template and asset JSON to the loader and checks both the report and the
// scene left behind. Each row of a table becomes one parameterised test: its files are written,
// scene S is loaded over a scene that already holds an object, and the expected text is searched
// for in the report. Separate tests cover what one row cannot show: a link leading out of the
// assets folder, several faults from a single load, and a second load that meets an asset already
// cached.
struct FaultCase {
  // Also the suffix of the generated test name, so it must be unique in the table and use only
  // letters, digits and underscores.
  const char* name;
  std::string scene;                                       // assets/scenes/S.json
  std::vector<std::pair<std::string, std::string>> files;  // more files under assets/
  // Matched as a substring, so a row may stop early where the rest of the message is not its
  // concern, as "data/big.json: malformed JSON" does.
  std::string expected;                                    // a line the report must contain
};

// GoogleTest finds this by argument-dependent lookup and prints the case name for a parameter
// instead of its raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

// A scene of one object "o" with the given components.
std::string SceneWith(const std::string& components, const std::string& more = "") {
  // `more` lands after the closing brace of "o" but still inside the objects array, so it has to
  // bring its own leading comma. With no components and `, {"id": "o"}` as `more`, the array holds
  // two objects, at /objects/0 and /objects/1, which share an id.
  return R"({"$scene": "S", "objects": [{"id": "o", "components": [)" + components + "]}" + more + "]}";
}

// A Holder whose required reference is satisfied, with extra members.
std::string HolderWith(const std::string& members) {
  // The Derived that "#o" resolves to comes first, so the Holder is component 1 and rows built
  // with this helper expect pointers starting "1/". The Holder's brace stays open until `members`
  // is appended; the comma is added only when there is something to append.
  return R"({"$type": "Derived"}, {"$type": "Holder", "required": "#o")" +
         (members.empty() ? "" : ", " + members) + "}";
}

// Rows append the component index and field, so kC + "0/speed" is
// scenes/S.json:/objects/0/components/0/speed. It must stay defined above kCases, whose
// initialisers read it.
const std::string kC = "scenes/S.json:/objects/0/components/";

const FaultCase kCases[] = {
    {"WrongFieldType",
     SceneWith(R"({"$type": "Base", "speed": "fast"})"),
     {},
     kC + "0/speed: expected a number, got a string"},
    {"UnknownField",
     SceneWith(R"({"$type": "Base", "sped": 2})"),
     {},
     kC + "0/sped: unknown field 'sped' for Base; did you mean 'speed'?"},
    {"UnknownType",
     SceneWith(R"({"$type": "Bsae"})"),
     {},
     kC + "0/$type: unknown type 'Bsae'; did you mean 'Base'?"},
    {"AssetTypeAsComponent",
     SceneWith(R"({"$type": "Tint"})"),
     {},
     kC + "0/$type: 'Tint' is a data asset type, not a component type"},
    {"MissingRequiredReference",
     SceneWith(R"({"$type": "Holder"})"),
     {},
     kC + "0/required: missing required reference"},
    {"ReferenceToMissingId",
     SceneWith(R"({"$type": "Holder", "required": "#nobody"})"),
     {},
     kC + "0/required: reference '#nobody': no object with id 'nobody'"},
    {"TypedReferenceWithoutThatComponent",
     SceneWith(HolderWith(R"("base": "#o:Counter")")),
     {},
     kC + "1/base: reference '#o:Counter': object 'o' has no Counter component"},
    {"TypedReferenceOfAnotherType",
     SceneWith(R"({"$type": "Holder", "required": "#p:Base"})",
               R"(, {"id": "p", "components": [{"$type": "Base"}]})"),
     {},
     kC + "0/required: reference '#p:Base': Base is not a Derived"},
    {"UntypedReferenceFindsNothing",
     SceneWith(R"({"$type": "Holder", "required": "#p"})",
               R"(, {"id": "p", "components": [{"$type": "Base"}]})"),
     {},
     kC + "0/required: reference '#p': object 'p' has no component that is a Derived"},
    {"NotAReference",
     SceneWith(HolderWith(R"("object": "o")")),
     {},
     kC + "1/object: expected a reference \"#id\" or \"#id:Type\", got \"o\""},
    {"PathLeavingAssets",
     SceneWith(HolderWith(R"("tint": "@../x.json")")),
     {},
     kC + "1/tint: path '../x.json' leaves assets/"},
    {"PathLeavingAssetsInTheMiddle",
     SceneWith(HolderWith(R"("tint": "@data/../../x.json")")),
     {},
     kC + "1/tint: path 'data/../../x.json' leaves assets/"},
    {"AbsolutePath",
     SceneWith(HolderWith(R"("tint": "@/etc/passwd")")),
     {},
     kC + "1/tint: absolute path '/etc/passwd' (paths are relative to assets/)"},
    {"MissingFile",
     SceneWith(HolderWith(R"("tint": "@data/none.json")")),
     {},
     kC + "1/tint: file not found: data/none.json"},
    {"MalformedJson",
     SceneWith(HolderWith(R"("tint": "@data/bad.json")")),
     {{"data/bad.json", "{\n  \"$type\": \"Tint\",\n}\n"}},
     "data/bad.json: malformed JSON at line 3, column 1: syntax error while parsing object key"},
    {"NumberTooLargeForADouble",
     SceneWith(HolderWith(R"("tint": "@data/big.json")")),
     {{"data/big.json", R"({"$type": "Tint", "x": 1e999})"}},
     "data/big.json: malformed JSON"},
    {"MalformedScene",
     "{\"$scene\": \"S\", \"objects\": [\n  {\"id\": \"o\"\n]}",
     {},
     "scenes/S.json: malformed JSON at line 3, column 1"},
    {"BadEnumName",
     SceneWith(HolderWith(R"("tint": "@data/t.json")")),
     {{"data/t.json", R"({"$type": "Tint", "flavour": "Salty"})"}},
     "data/t.json:/flavour: unknown Flavour value 'Salty'; expected one of Sweet, Sour, Bitter"},
    {"AssetOfAnotherType",
     SceneWith(HolderWith(R"("tint": "@data/c.json")")),
     {{"data/c.json", R"({"$type": "Catalogue"})"}},
     kC + "1/tint: expected a Tint asset, got Catalogue (data/c.json)"},
    {"UnknownOperation",
     SceneWith(
         R"({"$type": "Counter"}, {"$type": "Relay", "onFire": [{"target": "#o:Counter", "call": "Jump"}]})"),
     {},
     kC + "1/onFire/0: unknown operation 'Jump' for Counter"},
    {"BoundArgumentOfWrongType",
     SceneWith(
         R"({"$type": "Counter"}, {"$type": "Relay", "onFire": [{"target": "#o:Counter", "call": "Add", "arg": "x"}]})"),
     {},
     kC + "1/onFire/0/arg: expected an integer, got a string"},
    {"DuplicateId",
     SceneWith("", R"(, {"id": "o"})"),
     {},
     "scenes/S.json:/objects/1/id: duplicate id 'o' (first at /objects/0)"},
    {"LayerOutOfRange",
     R"({"$scene": "S", "objects": [{"layer": 40}]})",
     {},
     "scenes/S.json:/objects/0/layer: expected a layer in 0..31, got 40"},
    {"TemplateInstanceOfMissingFile",
     R"({"$scene": "S", "objects": [{"template": "@scenes/templates/none.json"}]})",
     {},
     "scenes/S.json:/objects/0/template: file not found: scenes/templates/none.json"},
    {"FaultInsideTemplateNamesTheTemplate",
     R"({"$scene": "S", "objects": [{"template": "@scenes/templates/T.json"}]})",
     {{"scenes/templates/T.json",
       R"({"$template": "T", "root": {"components": [{"$type": "Base", "speed": true}]}})"}},
     "scenes/templates/T.json:/root/components/0/speed: expected a number, got a boolean"},
    {"InstanceChangeOfAComponentTheCopyLacks",
     R"({"$scene": "S", "objects": [{"template": "@scenes/templates/T.json", "set": [{"$type": "Holder"}]}]})",
     {{"scenes/templates/T.json", R"({"$template": "T", "root": {"components": [{"$type": "Base"}]}})"}},
     "scenes/S.json:/objects/0/set/0: the copy has no Holder component there to change"},
    {"InstanceChangeOnAnUnknownInnerId",
     R"({"$scene": "S", "objects": [{"template": "@scenes/templates/T.json",
        "set": [{"$type": "Base", "$on": "nope", "speed": 2}]}]})",
     {{"scenes/templates/T.json", R"({"$template": "T", "root": {"components": [{"$type": "Base"}]}})"}},
     "scenes/S.json:/objects/0/set/0/$on: the template has no object with id 'nope'"},
    {"InstanceChangeOfAnUnknownField",
     R"({"$scene": "S", "objects": [{"template": "@scenes/templates/T.json", "set": [{"$type": "Base", "sped": 2}]}]})",
     {{"scenes/templates/T.json", R"({"$template": "T", "root": {"components": [{"$type": "Base"}]}})"}},
     "scenes/S.json:/objects/0/set/0/sped: unknown field 'sped' for Base"},
    {"TemplateContainingItself",
     R"({"$scene": "S", "objects": [{"template": "@scenes/templates/T.json"}]})",
     {{"scenes/templates/T.json",
       R"({"$template": "T", "root": {"children": [{"template": "@scenes/templates/T.json"}]}})"}},
     "scenes/templates/T.json:/root/children/0/template: template scenes/templates/T.json contains a copy of "
     "itself"},
};

class LoaderFaults : public DataTest, public ::testing::WithParamInterface<FaultCase> {};

// The scene file is written from the row even when the fault sits in another file, because the
// load always starts from S.
TEST_P(LoaderFaults, AreReportedWithFilePointerAndExpectation) {
  const FaultCase& c = GetParam();
  Write("scenes/S.json", c.scene);
  for (const auto& [path, text] : c.files) Write(path, text);
  // Put in before the load, so that a loader which cleared the scene before finding the fault
  // would fail the checks below.
  scene_.CreateObject("Previous");

  EXPECT_FALSE(Load("S"));
  EXPECT_NE(Faults().find(c.expected), std::string::npos) << "report:\n" << Faults();
  // Not built: the scene that was there stays.
  EXPECT_NE(scene_.FindObject("Previous"), nullptr);
  // Finding "Previous" is not enough: the count also catches objects of the faulty scene added
  // beside it.
  EXPECT_EQ(scene_.ObjectCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& p) {
                           // Without this the suffix would be the row's index; with it a single
                           // row can be picked by name in a test filter.
                           return std::string(p.param.name);
                         });

// The reference "@data/link.json" has no ".." and is not absolute, so its text alone gives no
// ground for refusal; only following the link shows that it leaves the folder.
TEST_F(DataTest, SymbolicLinkOutOfAssetsIsRefused) {
  // The target is a well-formed Tint, so its location is the only thing left to object to.
  Write("secret.json", R"({"$type": "Tint"})", /*outside=*/true);
  std::filesystem::create_directories(root_ / "data");
  // The folder is made first because create_symlink does not create missing parents.
  std::filesystem::create_symlink(top_ / "secret.json", root_ / "data" / "link.json");
  Write("scenes/S.json", SceneWith(HolderWith(R"("tint": "@data/link.json")")));

  EXPECT_FALSE(Load("S"));
  EXPECT_NE(Faults().find(kC + "1/tint: path 'data/link.json' leaves assets/ through a symbolic link"),
            std::string::npos)
      << Faults();
}

// The faults are spread on purpose: two components of one object, a reference in the next object,
// a nested child, and an asset reached from the very component whose other reference is broken.
// Stopping at any one of them would lose a later line.
TEST_F(DataTest, OnePassReportsEveryFault) {
  Write("scenes/S.json", R"({"$scene": "S", "objects": [
    {"id": "a", "components": [{"$type": "Base", "speed": "fast"}, {"$type": "Nope"}]},
    {"id": "b", "components": [{"$type": "Holder", "required": "#missing", "tint": "@data/t.json"}],
     "children": [{"layer": -1}]}
  ]})");
  // Five hex digits fit neither the six-digit nor the eight-digit form.
  Write("data/t.json", R"({"$type": "Tint", "color": "#12345"})");

  EXPECT_FALSE(Load("S"));
  const std::vector<std::string> expected = {
      "scenes/S.json:/objects/0/components/0/speed: expected a number, got a string",
      "scenes/S.json:/objects/0/components/1/$type: unknown type 'Nope'",
      "scenes/S.json:/objects/1/components/0/required: reference '#missing': no object with id 'missing'",
      "scenes/S.json:/objects/1/children/0/layer: expected a layer in 0..31, got -1",
      "data/t.json:/color: expected a colour [r,g,b,a] or \"#RRGGBB\" / \"#RRGGBBAA\", got \"#12345\"",
  };
  // Each line is searched for on its own, so the order of the report does not matter.
  for (const std::string& line : expected)
    EXPECT_NE(Faults().find(line), std::string::npos) << line << "\n" << Faults();
  // Five faults for five lines: a repeated fault, or a follow-on one caused by another, would
  // raise the count and fail here.
  EXPECT_EQ(faults_.Count(), expected.size()) << Faults();
}

TEST_F(DataTest, FaultsOfASharedAssetAreReportedToEveryLoad) {
  // The second load must fail as well: the asset is cached, its faults are not forgotten.
  Write("scenes/S.json", SceneWith(HolderWith(R"("tint": "@data/t.json")")));
  // A number rather than a name, which gives a different message from the unknown name in the
  // BadEnumName row.
  Write("data/t.json", R"({"$type": "Tint", "flavour": 7})");
  EXPECT_FALSE(Load("S"));
  // A fresh collector keeps the first load's text from satisfying the check, while the same db_
  // keeps the cached asset in play.
  engine::Diagnostics again;
  EXPECT_FALSE(engine::LoadSceneByName(scene_, *db_, "S", again));
  EXPECT_NE(again.Format().find("data/t.json:/flavour: Flavour has no value 7"), std::string::npos)
      << again.Format();
}

}  // namespace
}  // namespace datatest
