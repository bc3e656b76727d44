/*
 * Gives the data-layer tests described types, a registry that knows them, and a fixture with a
 * temporary assets/ folder, a database and a scene. Each Describe ties the field names used in
 * JSON to members, and the database reads files through the types in TestRegistry. A test writes
 * its files, loads them, then looks at scene_ or faults_. Some components report to the shared
 * Log, which the fixture's constructor clears so that one test's entries do not reach the next.
 */
#pragma once
// Small component and asset types for the data-layer tests, registered in a registry of their own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Registry.h"
#include "engine/data/ResponseList.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"

namespace datatest {

using engine::Requirement;

// What the test components did, in order.
inline std::vector<std::string>& Log() {
  // A static inside an inline function is one object for the whole program, so test files that
  // include this header share the log.
  static std::vector<std::string> log;
  return log;
}

// Data names these values by the strings given in TestRegistry; a number outside them, such as 7,
// is reported as a fault.
enum class Flavour : int32_t { Sweet = 0, Sour = 1, Bitter = 2 };

// A plain record with no entry in TestRegistry: its Describe is enough for Catalogue to hold it
// singly and in a list.
struct Stats {
  int32_t level = 0;
  float weight = 1.0f;
  std::vector<int32_t> steps;
  static void Describe(engine::Describer<Stats>& d) {
    d.Field("level", &Stats::level).Field("weight", &Stats::weight).Field("steps", &Stats::steps);
  }
};

// A record holding a scene reference (records inside components may).
struct Spot {
  engine::Ref<engine::SceneObject> where;
  int32_t radius = 1;
  static void Describe(engine::Describer<Spot>& d) {
    d.Field("where", &Spot::where).Field("radius", &Spot::radius);
  }
};

// The asset most references point at. A file holding just its $type loads, and the members then
// keep the defaults given here.
class Tint : public engine::DataAsset {
 public:
  engine::Color color;
  Flavour flavour = Flavour::Sweet;
  static void Describe(engine::Describer<Tint>& d) {
    d.Field("color", &Tint::color).Field("flavour", &Tint::flavour);
  }
};

// Every kind of value a data asset can hold.
class Catalogue : public engine::DataAsset {
 public:
  bool flag = false;
  int32_t count = 0;
  uint32_t total = 0;
  float ratio = 0.5f;
  double precise = 0;
  std::string label = "none";
  Flavour flavour = Flavour::Sweet;
  engine::Vec2 size{0, 0};
  engine::Vec3 offset{0, 0, 0};
  engine::Quat turn = engine::IdentityRotation();
  engine::Color color;
  Stats stats;
  std::vector<Stats> table;
  std::vector<std::string> names;
  // std::vector<bool> hands out proxies instead of bool references, so this list checks that
  // reading does not rely on the address of an element.
  std::vector<bool> switches;
  std::vector<Flavour> flavours;
  // Catalogue does not delete the assets it points to. Two references to one path give the same
  // Tint.
  Tint* tint = nullptr;
  // Filled from an object written in place in the JSON; such a Tint has an empty AssetPath.
  const Tint* inlineTint = nullptr;
  std::vector<Tint*> tints;
  const engine::Template* prefab = nullptr;
  // Pointing at its own type lets files form a ring: a.json names b.json, which names a.json, and
  // a->next->next is a again.
  Catalogue* next = nullptr;

  static void Describe(engine::Describer<Catalogue>& d) {
    d.Field("flag", &Catalogue::flag)
        .Field("count", &Catalogue::count)
        .Field("total", &Catalogue::total)
        .Field("ratio", &Catalogue::ratio)
        .Field("precise", &Catalogue::precise)
        .Field("label", &Catalogue::label)
        .Field("flavour", &Catalogue::flavour)
        .Field("size", &Catalogue::size)
        .Field("offset", &Catalogue::offset)
        .Field("turn", &Catalogue::turn)
        .Field("color", &Catalogue::color)
        .Field("stats", &Catalogue::stats)
        .Field("table", &Catalogue::table)
        .Field("names", &Catalogue::names)
        .Field("switches", &Catalogue::switches)
        .Field("flavours", &Catalogue::flavours)
        .Field("tint", &Catalogue::tint)
        .Field("inlineTint", &Catalogue::inlineTint)
        .Field("tints", &Catalogue::tints)
        .Field("prefab", &Catalogue::prefab)
        .Field("next", &Catalogue::next);
  }
};

// Not a Component, so a reference to it has to be cast across from the component that implements
// it, which may change the pointer's value.
class IGreeter {
 public:
  virtual ~IGreeter() = default;
  virtual std::string Greeting() const = 0;
};

class Base : public engine::Component {
 public:
  float speed = 1.0f;
  static void Describe(engine::Describer<Base>& d) { d.Field("speed", &Base::speed); }
};

class Derived final : public Base, public IGreeter {
 public:
  int32_t extra = 0;
  std::string Greeting() const override { return "hello"; }
  // Lists its own field alone. "speed" is still accepted for a Derived because Base is named as
  // its base at registration.
  static void Describe(engine::Describer<Derived>& d) { d.Field("extra", &Derived::extra); }
};

// References of every form.
class Holder final : public engine::Component {
 public:
  engine::Ref<Derived> required;
  engine::Ref<Base> base;
  engine::Ref<IGreeter> greeter;
  engine::Ref<engine::SceneObject> object;
  std::vector<engine::Ref<Base>> list;
  Spot spot;
  Tint* tint = nullptr;
  static void Describe(engine::Describer<Holder>& d) {
    // Required makes an absent "required" a fault, so a valid scene with a Holder also needs a
    // Derived for it to refer to. The other fields may be left out.
    d.Field("required", &Holder::required, Requirement::Required)
        .Field("base", &Holder::base)
        .Field("greeter", &Holder::greeter)
        .Field("object", &Holder::object)
        .Field("list", &Holder::list)
        .Field("spot", &Holder::spot)
        .Field("tint", &Holder::tint);
  }
};

// Operations of every parameter kind; each logs "<name>.<op> <argument>".
class Counter final : public engine::Component {
 public:
  void Add(int32_t n) { Say("Add " + std::to_string(n)); }
  void Ping() { Say("Ping"); }
  void Rename(const std::string& s) { Say("Rename " + s); }
  void Take(Counter* other) { Say("Take " + (other ? other->Object().Name() : std::string("null"))); }
  // std::to_string has no overload for a scoped enum, hence the cast: Bitter logs "Choose 2".
  void Choose(Flavour f) { Say("Choose " + std::to_string(static_cast<int>(f))); }
  // std::to_string prints six decimals, so 0.5 logs "Scale 0.500000".
  void Scale(float f) { Say("Scale " + std::to_string(f)); }
  void PointAt(engine::SceneObject* o) { Say("PointAt " + (o ? o->Name() : std::string("null"))); }
  void Toggle(bool b) { Say(b ? "Toggle on" : "Toggle off"); }

  static void Describe(engine::Describer<Counter>& d) {
    d.Operation("Add", &Counter::Add)
        .Operation("Ping", &Counter::Ping)
        .Operation("Rename", &Counter::Rename)
        .Operation("Take", &Counter::Take)
        .Operation("Choose", &Counter::Choose)
        .Operation("Scale", &Counter::Scale)
        .Operation("PointAt", &Counter::PointAt)
        .Operation("Toggle", &Counter::Toggle);
  }

 private:
  // The object's name comes first, so Counters on differently named objects can be told apart:
  // Add(3) on "O" logs "O.Add 3".
  void Say(const std::string& what) { Log().push_back(Object().Name() + "." + what); }
};

// Holds a list of calls read from data, each naming a target, an operation and perhaps an
// argument, which lets tests check those entries against Counter's operations.
class Relay final : public engine::Component {
 public:
  engine::ResponseList onFire;
  static void Describe(engine::Describer<Relay>& d) { d.Field("onFire", &Relay::onFire); }
};

// Logs its hooks, and whether its reference was resolved when Awake ran.
class Probe final : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> self;
  static void Describe(engine::Describer<Probe>& d) { d.Field("self", &Probe::self); }
  void Awake() override {
    // The reference is tested inside Awake itself, since a check after loading could not tell
    // whether it was set in time.
    Log().push_back(Object().Name() + ".Awake" + (self ? " resolved" : " unresolved"));
  }
  void OnEnable() override { Log().push_back(Object().Name() + ".OnEnable"); }
  void Start() override { Log().push_back(Object().Name() + ".Start"); }
};

inline engine::TypeRegistry& TestRegistry() {
  static engine::TypeRegistry registry;
  static bool registered = false;
  // The fixture asks for the registry once per test, but the types are registered on the first
  // call alone; later calls return the same registry.
  if (!registered) {
    registered = true;
    // Derived before its bases: bases may be registered in any order.
    registry.Component<Derived, Base, IGreeter>("Derived");
    registry.Component<Base>("Base");
    registry.Interface<IGreeter>("IGreeter");
    registry.Enum<Flavour>("Flavour",
                           {{"Sweet", Flavour::Sweet}, {"Sour", Flavour::Sour}, {"Bitter", Flavour::Bitter}});
    registry.Asset<Tint>("Tint");
    registry.Asset<Catalogue>("Catalogue");
    registry.Component<Holder>("Holder");
    registry.Component<Counter>("Counter");
    registry.Component<Relay>("Relay");
    registry.Component<Probe>("Probe");
  }
  return registry;
}

// A temporary assets/ folder with files written by the test, a database over it and a scene.
class DataTest : public ::testing::Test {
 protected:
  DataTest() {
    // mkdtemp overwrites the six X characters in place, so the string must be writable, and
    // afterwards it holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "keeper-data-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    top_ = pattern;
    // assets/ sits one level below top_, so a test can put a file outside assets/ and still have
    // it removed with the rest.
    root_ = top_ / "assets";
    std::filesystem::create_directories(root_);
    db_ = std::make_unique<engine::AssetDatabase>(root_, TestRegistry());
    Log().clear();
  }
  ~DataTest() override {
    // Unloads while the database still exists, because components hold plain pointers to assets
    // loaded through it.
    scene_.Unload();
    std::error_code ec;
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the whole test run.
    std::filesystem::remove_all(top_, ec);
  }

  // Writes `text` to assets/`path` (or, with outside, next to assets/).
  void Write(const std::string& path, const std::string& text, bool outside = false) {
    const std::filesystem::path file = (outside ? top_ : root_) / path;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // test goes on to load it.
    std::ofstream(file) << text;
  }
  // Loads assets/scenes/<name>.json into the scene; the faults are in faults_.
  bool Load(const std::string& name) { return engine::LoadSceneByName(scene_, *db_, name, faults_); }
  std::string Faults() const { return faults_.Format(); }

  template <class T>
  T* Find(const std::string& objectName) {
    engine::SceneObject* o = scene_.FindObject(objectName);
    // Looks up by object name, not by id. A missing object and a missing component both give null.
    return o ? o->GetComponent<T>() : nullptr;
  }

  std::filesystem::path top_;
  std::filesystem::path root_;
  std::unique_ptr<engine::AssetDatabase> db_;
  engine::Diagnostics faults_;
  // Declared last and so destroyed first, before the database whose assets its components may
  // point to.
  engine::Scene scene_;
};

}  // namespace datatest
