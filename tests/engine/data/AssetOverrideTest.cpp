// Values replaced for a run (keeper-sim --set): applied to a file as it is read, checked by the loader.

#include <string>
#include <vector>

#include "DataTestTypes.h"

namespace datatest {
namespace {

// A text that does not parse fails the test without stopping it, and the override is returned as
// the parser left it.
engine::AssetOverride Parsed(const std::string& text) {
  engine::AssetOverride o;
  std::string error;
  EXPECT_TRUE(engine::ParseAssetOverride(text, o, error)) << text << ": " << error;
  return o;
}

class AssetOverrides : public DataTest {
 protected:
  AssetOverrides() {
    // The tests replace these values or aim just beside them: steps has indexes 0 to 2, and count
    // is a plain number with nothing below it.
    Write("data/c.json",
          R"({"$type": "Catalogue", "count": 3, "label": "plain", "stats": {"steps": [1, 2, 3]}})");
    Write("scenes/S.json", SceneWith(R"({"$type": "Base", "speed": 2})"));
  }
  // Wraps one component in a scene with a single object, so its fields are found under
  // /objects/0/components/0.
  static std::string SceneWith(const std::string& component) {
    return R"({"$scene": "S", "objects": [{"id": "o", "components": [)" + component + "]}]}";
  }
  // Parsing is already checked in Parsed, so false from here means that the database refused an
  // override that was well formed. All texts go in as one batch.
  bool Set(const std::vector<std::string>& texts, std::string& error) {
    std::vector<engine::AssetOverride> all;
    for (const std::string& t : texts) all.push_back(Parsed(t));
    return db_->SetOverrides(std::move(all), error);
  }
};

TEST_F(AssetOverrides, ReplaceValuesInAssetsAndScenesAsTheyAreRead) {
  std::string error;
  // "data/./c.json" is another spelling of the same file and must reach it too. Index 1 is the
  // second step, so 2 becomes 20. The label carries its own quotes because the value is JSON.
  ASSERT_TRUE(Set({"data/c.json:/count=10", "data/./c.json:/stats/steps/1=20", "data/c.json:/label=\"tuned\"",
                   "data/c.json:/count=11", "scenes/S.json:/objects/0/components/0/speed=5.5"},
                  error))
      << error;
  engine::Diagnostics d;
  const Catalogue* c = db_->Load<Catalogue>("data/c.json", d);
  ASSERT_NE(c, nullptr) << d.Format();
  EXPECT_TRUE(d.Ok()) << d.Format();
  EXPECT_EQ(c->count, 11);  // the later of two on one pointer
  EXPECT_EQ(c->stats.steps, (std::vector<int32_t>{1, 20, 3}));
  EXPECT_EQ(c->label, "tuned");
  ASSERT_TRUE(Load("S")) << Faults();
  ASSERT_NE(Find<Base>("o"), nullptr);
  EXPECT_FLOAT_EQ(Find<Base>("o")->speed, 5.5f);

  // The files themselves are left as they were.
  std::ifstream in(root_ / "data/c.json");
  // Reads the file straight from disk, past the database; had the overrides been written back, the
  // count would be 11 here.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"count\": 3"), std::string::npos) << text;
}

TEST_F(AssetOverrides, ThatNameNoValueOfAFileAreRefusedWithTheArgument) {
  struct Case {
    std::string text;
    // Looked up as a part of the message, so an entry may leave out the argument at its front.
    std::string expected;
  };
  const Case cases[] = {
      {"data/c.json:/cuont=1", "data/c.json:/cuont=1: data/c.json has no value at /cuont"},
      {"data/c.json:/stats/steps/3=1", "has no value at /stats/steps/3"},  // past the end: nothing added
      {"data/c.json:/stats/steps/-=1", "has no value at /stats/steps/-"},
      {"data/c.json:/stats/steps/x=1", "has no value at /stats/steps/x"},
      {"data/c.json:/count/deeper=1", "has no value at /count/deeper"},
      {"data/nope.json:/count=1", "data/nope.json:/count=1: file not found: data/nope.json"},
      {"../c.json:/count=1", "../c.json:/count=1: path '../c.json' leaves assets/"},
  };
  for (const Case& c : cases) {
    std::string error;
    // A valid override goes ahead of the bad one each time. The empty list below therefore shows
    // that the whole batch is dropped, not just the entry at fault.
    EXPECT_FALSE(Set({"data/c.json:/count=7", c.text}, error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    EXPECT_TRUE(db_->Overrides().empty()) << c.text << ": none is kept when one is refused";
  }
}

TEST_F(AssetOverrides, OfTheWrongTypeAreTheLoadersFaultAtThePointer) {
  std::string error;
  // Setting overrides checks that the pointer leads to a value, not that the new value has the
  // right type. Both are accepted here and become faults when the files are loaded.
  ASSERT_TRUE(Set({"data/c.json:/count=\"many\"", "scenes/S.json:/objects/0/components/0/speed=[1]"}, error))
      << error;
  engine::Diagnostics d;
  // The result is not looked at; the test is about the message, which must name the file and the
  // pointer as for a fault in the file itself.
  db_->Load<Catalogue>("data/c.json", d);
  EXPECT_NE(d.Format().find("data/c.json:/count: expected"), std::string::npos) << d.Format();
  EXPECT_FALSE(Load("S"));
  EXPECT_NE(Faults().find("scenes/S.json:/objects/0/components/0/speed: expected a number"),
            std::string::npos)
      << Faults();
}

TEST(AssetOverrideText, IsFileColonPointerEqualsJson) {
  // The file ends at the colon before the pointer and the pointer at the equals sign. What follows
  // is read as JSON, so 10 becomes a number and not a string.
  engine::AssetOverride o = Parsed("data/Animals.json:/Animals/0/AnimalData/Price=10");
  EXPECT_EQ(o.file, "data/Animals.json");
  EXPECT_EQ(o.pointer, "/Animals/0/AnimalData/Price");
  EXPECT_EQ(o.value, nlohmann::json(10));
  o = Parsed("data/a.json:/text=\"a=b\"");  // the first '=' after the pointer ends it
  EXPECT_EQ(o.value, nlohmann::json("a=b"));

  // In order: no pointer or value, no value, no file, a pointer without its leading slash, an
  // empty value, a bare word that is not JSON, and an escape that JSON pointers do not have, since
  // only ~0 and ~1 exist.
  const char* bad[] = {"data/a.json",       "data/a.json:/x",  ":/x=1",
                       "data/a.json:x=1",   "data/a.json:/x=", "data/a.json:/x=fast",
                       "data/a.json:/x~2=1"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(engine::ParseAssetOverride(text, o, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace datatest
