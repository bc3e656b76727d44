// keeper-data validate [DIR]: loads every data asset ($type), template ($template) and scene ($scene)
// under DIR (default ./assets) with the game's own loader, then runs the game's data rules (how the
// catalogue, levels and missions fit together, checks/DataChecks.h, and what each level looks like built
// into its scene: wiring, the creatures its texts name, rare gardens, the creature met on arrival and
// where the keeper can walk, checks/SceneChecks.h), and prints every fault as
// "file:pointer: message [rule]". Exit 0 when clean, 2 when there are faults or the command line is
// wrong (a message on stderr names what).
// keeper-data types: lists the registered types and their fields, one per line, for tools and tests.
// keeper-data sounds OUT [DIR]: writes every cue of DIR's sound bank as OUT/<cue>.wav, to listen to or
// look at (a looping cue: two rounds of its loop).

#include <CLI/CLI.hpp>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "checks/DataChecks.h"
#include "core/GameTypes.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSetup.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"

namespace fs = std::filesystem;

namespace {

constexpr int kClean = 0;
constexpr int kUsage = 2;
constexpr int kFaults = 2;

void CheckFile(engine::AssetDatabase& db, const std::string& file, engine::Diagnostics& d) {
  std::string key;
  std::string error;
  if (!db.ResolvePath(file, key, error)) {
    d.Error(file, "", error);
    return;
  }
  nlohmann::json j;
  std::string where;
  if (!db.ReadJson(key, j, error, &where)) {
    d.Error(key, where, error);
    return;
  }
  if (j.is_object() && j.contains("$type")) {
    db.LoadAsset(key, d);
  } else if (j.is_object() && j.contains("$template")) {
    db.LoadTemplate(key, d);
  } else if (j.is_object() && j.contains("$scene")) {
    // Built for real (Awake and OnEnable run) into a scene of its own with no services: no window, no save.
    const auto name = j.find("$scene");
    const std::string sceneName =
        name->is_string() ? name->get<std::string>() : fs::path(key).stem().string();
    engine::Scene scene;
    engine::LoadSceneJson(scene, db, j, key, sceneName, d);
    scene.Unload();
  } else {
    d.Error(key, "", "not a data asset, template or scene (no \"$type\", \"$template\" or \"$scene\")");
  }
}

int Validate(const std::string& dir, engine::TypeRegistry& registry) {
  std::error_code ec;
  if (dir.empty()) {
    std::cerr << "keeper-data: validate: expected the assets folder, got an empty path\n";
    return kUsage;
  }
  if (!fs::is_directory(dir, ec)) {
    std::cerr << "keeper-data: not a folder: " << dir << "\n";
    return kUsage;
  }
  engine::AssetDatabase db(dir, registry);
  engine::Diagnostics d;
  const std::vector<std::string> files = DataFiles(dir);
  for (const std::string& file : files) CheckFile(db, file, d);
  RunDataChecks(CollectDataCheckInputs(db, files), d);
  std::cout << d.Format();
  if (d.Ok()) {
    std::cout << "keeper-data: " << files.size() << " files, no faults\n";
    return kClean;
  }
  std::cout << "keeper-data: " << d.Count() << " faults in " << files.size() << " files\n";
  return kFaults;
}

int WriteSounds(const std::string& dir, const std::string& out, engine::TypeRegistry& registry) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec) || !fs::is_directory(out, ec)) {
    std::cerr << "keeper-data: sounds: expected two folders, the output and the assets\n";
    return kUsage;
  }
  engine::AssetDatabase db(dir, registry);
  engine::Diagnostics d;
  engine::Mixer mixer;
  if (!engine::LoadSoundBank(db, mixer, d)) {
    std::cout << d.Format();
    return kFaults;
  }
  const auto* bank = dynamic_cast<const engine::SoundBank*>(db.LoadAsset(engine::kSoundBankPath, d));
  for (const engine::SoundRecipe& recipe : bank->Cues) {
    std::vector<float> samples = mixer.SoundOf(recipe.Name)->samples;
    if (recipe.Loop) samples.insert(samples.end(), samples.begin(), samples.end());
    const std::string path = (fs::path(out) / (recipe.Name + ".wav")).string();
    std::string error;
    if (!engine::WriteWav(path, samples, mixer.SampleRate(), error)) {
      std::cerr << "keeper-data: " << error << "\n";
      return kFaults;
    }
    std::cout << path << "\n";
  }
  return kClean;
}

const char* KindName(engine::TypeKind kind) {
  switch (kind) {
    case engine::TypeKind::Component:
      return "component";
    case engine::TypeKind::DataAsset:
      return "asset";
    case engine::TypeKind::Interface:
      return "interface";
    case engine::TypeKind::Record:
      return "record";
  }
  return "type";
}

// "<kind> <Type> <field> <codec kind> <required|optional>", or "<kind> <Type>" for a type without fields.
int ListTypes(const engine::TypeRegistry& registry) {
  for (const engine::TypeInfo* type : registry.Types()) {
    bool any = false;
    type->ForEachField([&](const engine::FieldInfo& f) {
      any = true;
      std::cout << KindName(type->Kind()) << ' ' << type->Name() << ' ' << f.name << ' ' << f.kind << ' '
                << (f.requirement == engine::Requirement::Required ? "required" : "optional") << '\n';
    });
    if (!any) std::cout << KindName(type->Kind()) << ' ' << type->Name() << '\n';
  }
  return kClean;
}

int Run(int argc, char** argv) {
  CLI::App app{"keeper-data: checks the game's data assets, templates and scenes"};
  app.require_subcommand(1);
  std::string dir = "assets";
  CLI::App* validate = app.add_subcommand("validate", "print every fault of the data under DIR");
  validate->add_option("DIR", dir, "the assets folder")->capture_default_str();
  CLI::App* types = app.add_subcommand("types", "list the registered types and their fields");
  CLI::App* sounds =
      app.add_subcommand("sounds", "write every cue of the sound bank under DIR as OUT/<cue>.wav");
  std::string out;
  sounds->add_option("OUT", out, "the folder for the WAV files")->required();
  sounds->add_option("DIR", dir, "the assets folder")->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kClean : kUsage;
  }

  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  RegisterGameTypes(registry);
  if (types->parsed()) return ListTypes(registry);
  if (sounds->parsed()) return WriteSounds(dir, out, registry);
  return Validate(dir, registry);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    // Game code ran while scenes were built; whatever it threw, the designer gets a message, not a crash.
    std::cout << "keeper-data: stopped by an unexpected error: " << e.what() << "\n";
    return kFaults;
  }
}
