// The loaders refuse data nested too deep, templates that lead back to themselves or too far, and
// files too large, with the place named, before anything recurses or is built.

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "DataTestTypes.h"
#include "engine/data/Instantiate.h"

namespace datatest {
namespace {

constexpr size_t kLimit = engine::AssetDatabase::kMaxNesting;

// `open` repeated `depth` times around `inner`, then the matching `close`s.
std::string Nest(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

std::string DeepChildren(int depth) {
  return Nest(R"({"children": [)", "{}", "]}", depth);
}

struct DeepCase {
  const char* name;
  std::string file;  // the file nested too deep
  std::string text;
  std::string scene;          // assets/scenes/S.json, which leads to `file`
  std::string pointerPrefix;  // how the pointer of the first value too deep starts
};

void PrintTo(const DeepCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kSceneOfT = R"({"$scene": "S", "objects": [{"template": "@scenes/templates/T.json"}]})";

const DeepCase kDeepCases[] = {
    {"TemplateObjects", "scenes/templates/T.json",
     R"({"$template": "T", "root": )" + DeepChildren(5000) + "}", kSceneOfT, "/root/children/0/children/0/"},
    // Copying a template's tree recursed: a deep value anywhere in it overflowed the stack.
    {"TemplateValue", "scenes/templates/T.json",
     R"({"$template": "T", "root": {"name": )" + Nest("[", "", "]", 100000) + "}}", kSceneOfT,
     "/root/name/0/0/0/"},
    {"SceneObjects", "scenes/S.json", R"({"$scene": "S", "objects": [)" + DeepChildren(5000) + "]}", "",
     "/objects/0/children/0/"},
    {"DataAsset", "data/t.json", R"({"$type": "Tint", "color": )" + Nest(R"({"a": [)", "", "]}", 3000) + "}",
     R"({"$scene": "S", "objects": [{"id": "o", "components": [{"$type": "Derived"},
         {"$type": "Holder", "required": "#o", "tint": "@data/t.json"}]}]})",
     "/color/a/0/a/0/"},
};

class DeepData : public DataTest, public ::testing::WithParamInterface<DeepCase> {};

TEST_P(DeepData, IsRefusedAtTheFirstValueTooDeepAndNothingIsBuilt) {
  const DeepCase& c = GetParam();
  Write(c.file, c.text);
  if (!c.scene.empty()) Write("scenes/S.json", c.scene);
  scene_.CreateObject("Previous");

  EXPECT_FALSE(Load("S"));
  const auto& all = faults_.All();
  const auto deep = std::find_if(all.begin(), all.end(), [&](const engine::Diagnostic& d) {
    return d.file == c.file && d.message.find("nested deeper than") != std::string::npos;
  });
  ASSERT_NE(deep, all.end()) << Faults().substr(0, 2000);
  EXPECT_EQ(deep->message, "arrays and objects nested deeper than " + std::to_string(kLimit) + " levels");
  EXPECT_TRUE(deep->pointer.starts_with(c.pointerPrefix)) << deep->pointer.substr(0, 200);
  // The first container past the limit: the file's own value is one level, each step one more.
  EXPECT_EQ(static_cast<size_t>(std::count(deep->pointer.begin(), deep->pointer.end(), '/')), kLimit);
  EXPECT_EQ(scene_.ObjectCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeepData, ::testing::ValuesIn(kDeepCases),
                         [](const ::testing::TestParamInfo<DeepCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(DataTest, NestingUpToTheLimitLoads) {
  // The file object, root, then a children array and an object per level: kLimit containers in all.
  const int levels = static_cast<int>(kLimit - 2) / 2;
  Write("scenes/templates/T.json", R"({"$template": "T", "root": )" + DeepChildren(levels) + "}");
  Write("scenes/S.json", kSceneOfT);
  EXPECT_TRUE(Load("S")) << Faults();
}

TEST_F(DataTest, TemplateLeadingBackToItselfThroughAnotherIsRefusedWithTheChain) {
  Write("scenes/templates/A.json",
        R"({"$template": "A", "root": {"children": [{"template": "@scenes/templates/B.json"}]}})");
  Write(
      "scenes/templates/B.json",
      R"({"$template": "B", "root": {"children": [{"id": "x"}, {"template": "@scenes/templates/A.json"}]}})");
  Write("scenes/S.json", R"({"$scene": "S", "objects": [{"template": "@scenes/templates/A.json"}]})");
  EXPECT_FALSE(Load("S"));
  EXPECT_NE(
      Faults().find("scenes/templates/B.json:/root/children/1/template: template scenes/templates/A.json "
                    "contains a copy of itself (scenes/templates/A.json -> scenes/templates/B.json -> "
                    "scenes/templates/A.json)"),
      std::string::npos)
      << Faults();
  // A copy made in code is refused the same way, at the same place, and does not recurse.
  engine::Diagnostics d;
  const engine::Template* b = db_->LoadTemplate("scenes/templates/B.json", d);
  ASSERT_NE(b, nullptr);
  engine::Scene other;
  EXPECT_NE(engine::Instantiate(other, *b), nullptr);
  other.Unload();
}

TEST_F(DataTest, TemplatesLeadingTooFarAreRefusedWithTheChain) {
  const size_t count = engine::AssetDatabase::kMaxTemplateNesting + 8;
  for (size_t i = 0; i < count; ++i) {
    const std::string next = i + 1 < count ? R"(, "children": [{"template": "@scenes/templates/T)" +
                                                 std::to_string(i + 1) + R"(.json"}])"
                                           : "";
    Write("scenes/templates/T" + std::to_string(i) + ".json",
          R"({"$template": "T", "root": {"name": "n")" + next + "}}");
  }
  Write("scenes/S.json", R"({"$scene": "S", "objects": [{"template": "@scenes/templates/T0.json"}]})");
  EXPECT_FALSE(Load("S"));
  const std::string limit = std::to_string(engine::AssetDatabase::kMaxTemplateNesting);
  EXPECT_NE(Faults().find(": templates nested more than " + limit +
                          " deep (scenes/templates/T0.json -> "
                          "scenes/templates/T1.json -> "),
            std::string::npos)
      << Faults();
}

TEST_F(DataTest, AFileLargerThanTheLimitIsRefusedUnread) {
  Write("data/big.json", R"({"$type": "Tint"})");
  std::filesystem::resize_file(root_ / "data/big.json", engine::AssetDatabase::kMaxFileBytes + (1u << 20));
  engine::Diagnostics d;
  EXPECT_EQ(db_->LoadAsset("data/big.json", d), nullptr);
  EXPECT_EQ(d.Format(), "data/big.json: the file is 17.0 MiB, larger than a data file may be (16.0 MiB)\n");
}

}  // namespace
}  // namespace datatest
