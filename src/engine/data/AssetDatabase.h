#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"

namespace engine {

class Template;

// A data value replaced for a run without editing the file: `pointer` of the JSON in `file` (relative to
// assets/) becomes `value` before the file is decoded. `source` is what it was written as, for messages
// ("data/Animals.json:/Animals/0/AnimalData/Price=10").
struct AssetOverride {
  std::string file;
  std::string pointer;
  nlohmann::json value;
  std::string source;
};

// "FILE:/json/pointer=VALUE" (VALUE is JSON: 10, true, "text", [1,2]) into `out`; false, with the reason,
// when it is not of that form.
bool ParseAssetOverride(std::string_view text, AssetOverride& out, std::string& error);

// Data assets and templates by path (relative to assets/). Each path is loaded once and shared by every
// reference to it; assets outlive scenes (they live as long as the database). A file with faults is
// reported once per Diagnostics it is asked through, in that file's own name; faults about a path
// itself (missing, leaving assets/) are reported where the path was written. Main thread only.
class AssetDatabase {
 public:
  explicit AssetDatabase(std::filesystem::path assetsRoot, TypeRegistry& registry = TypeRegistry::Global());
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  // The asset at `path` ("data/x.json"), loaded on first use. Null, with a diagnostic, when the file is
  // missing or malformed or holds an asset of another type. An asset with faulty fields is still
  // returned (those fields keep their defaults) and its faults are reported.
  template <class T>
  T* Load(std::string_view path, Diagnostics& d);
  DataAsset* LoadAsset(std::string_view path, Diagnostics& d);
  // The template at `path` ("scenes/templates/x.json"), loaded and checked on first use (every fault of
  // its objects, components and references is reported here). Null when the file is missing, malformed
  // or not a template.
  const Template* LoadTemplate(std::string_view path, Diagnostics& d);

  // Tests: an asset made in code, found at `path` by every later load and reference.
  template <class T>
  T& Add(std::string path, std::unique_ptr<T> asset);

  // Values to replace in the files as they are read, applied in order (a later one on the same pointer
  // wins). Set before anything is loaded. False, with the reason naming the override, when its file does
  // not exist or cannot be read, or its pointer names no value present in the file (an override changes
  // values, it adds none); then none is kept. Whether the value suits the field is the loader's to say, in
  // the file's name and at the pointer, as for a value written in the file.
  bool SetOverrides(std::vector<AssetOverride> overrides, std::string& error);
  const std::vector<AssetOverride>& Overrides() const { return overrides_; }

  const std::filesystem::path& Root() const { return root_; }
  TypeRegistry& Registry() const { return registry_; }

  // --- for the loader ---
  // `path` normalised ("data/./x.json" -> "data/x.json") into `key`; false, with the reason, when it is
  // empty, absolute, or leaves assets/ (through "..", or through a symbolic link).
  bool ResolvePath(std::string_view path, std::string& key, std::string& error) const;
  // The limits on one data file: its size, how deep its arrays and objects nest (the deepest file we
  // ship nests 14), and how many templates one template may lead to, one inside the next (its copies
  // and the templates its fields name, each checked by building it).
  static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
  static constexpr size_t kMaxNesting = 100;
  static constexpr size_t kMaxTemplateNesting = 32;

  // Reads and parses the file `key` (already resolved). False, with the reason, when it cannot be read,
  // is malformed (the reason names the line and column), is larger than kMaxFileBytes or nests deeper
  // than kMaxNesting; the overrides of the file are applied to what it holds; for the last, `errorPointer`
  // (when given) is set to the JSON pointer of the first value too deep. Nothing is built from a file nested
  // too deep.
  bool ReadJson(const std::string& key, nlohmann::json& out, std::string& error,
                std::string* errorPointer = nullptr) const;
  // References written in data: faults about the path go to (file, pointer) of `site`.
  DataAsset* LoadAssetAt(std::string_view path, const ReadContext& site);
  const Template* LoadTemplateAt(std::string_view path, const ReadContext& site);
  // An inline asset object {"$type": ...} at the site's pointer: made once per file and pointer, owned
  // by the database like the asset or template file that contains it.
  DataAsset* LoadInline(const nlohmann::json& j, const ReadContext& site);
  // Templates being built right now, innermost last (a template may not contain a copy of itself).
  bool IsBuilding(const Template& t) const;
  size_t BuildingDepth() const { return building_.size(); }
  // The templates being built from `from` on (all of them when it is not being built), then `next`:
  // "a.json -> b.json -> a.json".
  std::string BuildingChain(const Template* from, const Template& next) const;
  void PushBuilding(const Template& t) { building_.push_back(&t); }
  void PopBuilding() { building_.pop_back(); }

 private:
  struct AssetEntry {
    std::unique_ptr<DataAsset> asset;  // null: the file could not be loaded
    std::vector<Diagnostic> faults;    // the file's own faults, replayed to every later caller
    bool Loaded() const { return asset != nullptr; }
  };
  struct TemplateEntry {
    std::unique_ptr<Template> value;
    std::vector<Diagnostic> faults;
    bool Loaded() const { return value != nullptr; }
  };

  DataAsset* LoadAssetFile(std::string_view path, Diagnostics& d, const std::string& siteFile,
                           const std::string& sitePointer, bool topLevel);
  const Template* LoadTemplateFile(std::string_view path, Diagnostics& d, const std::string& siteFile,
                                   const std::string& sitePointer, bool topLevel);
  // The entry of the file at `path` in `cache`, read with `read` the first time; its faults are replayed
  // to `d` at every call, and the site is told when the file could not be loaded (unless `topLevel`).
  // Null when the path does not resolve or the file is missing (reported at the site).
  template <class Entry>
  Entry* LoadFile(std::unordered_map<std::string, Entry>& cache, std::string_view path, Diagnostics& d,
                  const std::string& siteFile, const std::string& sitePointer, bool topLevel,
                  void (AssetDatabase::*read)(Entry&, const std::string&, const nlohmann::json&,
                                              Diagnostics&));
  void ReadAsset(AssetEntry& entry, const std::string& key, const nlohmann::json& j, Diagnostics& local);
  void ReadTemplate(TemplateEntry& entry, const std::string& key, const nlohmann::json& j,
                    Diagnostics& local);
  // ReadJson without the overrides.
  bool ReadFile(const std::string& key, nlohmann::json& out, std::string& error,
                std::string* errorPointer = nullptr) const;
  void AddAsset(std::string path, std::unique_ptr<DataAsset> asset);
  static std::string TypeNameOf(const TypeRegistry& registry, const DataAsset& asset);

  std::filesystem::path root_;
  std::filesystem::path canonicalRoot_;
  TypeRegistry& registry_;
  // Keyed by normalised path; looked up only, never iterated.
  std::unordered_map<std::string, AssetEntry> assets_;
  std::unordered_map<std::string, AssetEntry> inline_;  // "file#pointer"
  std::unordered_map<std::string, TemplateEntry> templates_;
  std::vector<std::unique_ptr<DataAsset>> replaced_;  // assets replaced by Add, kept for old pointers
  std::vector<const Template*> building_;
  std::vector<AssetOverride> overrides_;  // files as resolved keys
};

template <class T>
T* AssetDatabase::Load(std::string_view path, Diagnostics& d) {
  static_assert(std::is_base_of_v<DataAsset, T>, "AssetDatabase::Load: T must derive from DataAsset");
  DataAsset* asset = LoadAsset(path, d);
  if (!asset) return nullptr;
  T* typed = dynamic_cast<T*>(asset);
  if (!typed) {
    d.Error(std::string(path), "",
            "expected a " + registry_.NameOf(typeid(T)) + " asset, got " + TypeNameOf(registry_, *asset));
  }
  return typed;
}

template <class T>
// NOLINTNEXTLINE(performance-unnecessary-value-param): it is moved on (tidy misreads the dependent call)
T& AssetDatabase::Add(std::string path, std::unique_ptr<T> asset) {
  static_assert(std::is_base_of_v<DataAsset, T>, "AssetDatabase::Add: T must derive from DataAsset");
  T& ref = *asset;
  AddAsset(std::move(path), std::move(asset));
  return ref;
}

}  // namespace engine
