/*
 * Turns a path into a shared asset or template, loaded once and cached with its faults, which
 * every later request for it gets again. A request goes through ResolvePath for its cache key and
 * ReadJson for the parsed text with overrides applied; then ReadAsset or ReadTemplate fills the
 * cache entry. The entry is in the cache before its content is decoded, so a reference that leads
 * back to it finds it instead of loading it again. Overrides act only while a file is being read,
 * so they must be set before the first load.
 */
#include "engine/data/AssetDatabase.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/data/ObjectBuilder.h"
#include "engine/data/Template.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Brings the root into the form weakly_canonical gives the paths under it, since IsInside compares
// the two element by element.
fs::path CanonicalDirectory(const fs::path& dir) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(dir, ec);
  // If the directory cannot be resolved, an absolute path tidied as text has to do; links in it
  // are then not followed.
  if (ec) p = fs::absolute(dir, ec).lexically_normal();
  // A trailing slash leaves an empty last element: "/game/assets/" ends in "assets", "", and no
  // file below it would match that.
  if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
  return p;
}

// Compares whole path elements, not characters: "/game/assets2/x" is not inside "/game/assets",
// though the text begins the same. The root counts as inside itself.
bool IsInside(const fs::path& root, const fs::path& p) {
  const auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  return r == root.end();
}

// "[json.exception.parse_error.101] parse error at line 2, column 3: ..." -> "malformed JSON at line 2, ...".
std::string ParseErrorMessage(const char* what) {
  std::string s = what;
  if (const size_t close = s.find("] "); s.starts_with("[json.exception.") && close != std::string::npos) {
    s = s.substr(close + 2);
  }
  if (s.starts_with("parse error")) return "malformed JSON" + s.substr(11);
  return "malformed JSON: " + s;
}

// A first pass over the text that only follows how arrays and objects nest: it stops at the first
// container deeper than the limit and knows its JSON pointer, before a tree is built (copying and
// walking a tree recurse). Syntax faults are left to the real parse, which names them.
class NestingCheck final : public nlohmann::json::json_sax_t {
 public:
  explicit NestingCheck(size_t limit) : limit_(limit) {}

  // Tells the two reasons for a stopped pass apart: sax_parse returns false both for this and for
  // a syntax fault.
  bool TooDeep() const { return tooDeep_; }
  // Names the refused container once TooDeep() is true, because Open leaves that container's step
  // in place.
  const std::string& Pointer() const { return pointer_; }

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  // Kept until the value starts; it becomes part of the pointer only if that value is a container.
  bool key(string_t& k) override {
    key_ = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  // Ends the pass without throwing, so the text reaches the real parse.
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
    return false;
  }

 private:
  struct Level {
    bool array = false;
    size_t next = 0;     // the index of the next element (arrays)
    size_t pointer = 0;  // the length of pointer_ where this container starts
  };

  // The step from the container being read to the value that starts now.
  void Step() {
    // The outermost value has no step: its pointer is "".
    if (levels_.empty()) return;
    Level& top = levels_.back();
    if (top.array) {
      pointer_ += '/';
      pointer_ += std::to_string(top.next++);
    } else {
      AppendPointer(pointer_, key_);
    }
  }
  bool Value() {
    // Plain values are counted so that a container after them gets the right index: in [1, 2, {}]
    // the object is element 2.
    if (!levels_.empty() && levels_.back().array) ++levels_.back().next;
    return true;
  }
  bool Open(bool array) {
    // Taken before Step() adds to the pointer, so Close can cut this container's own step off
    // again.
    const size_t start = pointer_.size();
    Step();
    // The size counts the containers already open, so with a limit of 100 the 101st is refused.
    if (levels_.size() >= limit_) {
      tooDeep_ = true;
      return false;
    }
    levels_.push_back({array, 0, start});
    return true;
  }
  bool Close() {
    // Back to the pointer of the enclosing container: leaving the object at "/a/2", whose start is
    // 2, gives "/a".
    pointer_.resize(levels_.back().pointer);
    levels_.pop_back();
    return true;
  }

  size_t limit_;
  // The containers open now, outermost first.
  std::vector<Level> levels_;
  std::string pointer_;
  std::string key_;
  bool tooDeep_ = false;
};

std::string MebiBytes(std::uintmax_t bytes) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f MiB", static_cast<double>(bytes) / (1u << 20));
  return text;
}

// Recognises the first two errors of ReadFile by their opening words, so the texts here and there
// must change together. LoadFile uses it to decide whom a fault belongs to.
bool IsMissing(const std::string& readError) {
  return readError.starts_with("file not found") || readError.starts_with("not a regular file");
}

std::string_view StripAt(std::string_view path) {
  return path.starts_with('@') ? path.substr(1) : path;
}

}  // namespace

// canonicalRoot_ is computed from root_, as assetsRoot has been moved from by then. This relies on
// root_ being declared first in the class.
AssetDatabase::AssetDatabase(fs::path assetsRoot, TypeRegistry& registry)
    : root_(std::move(assetsRoot)), canonicalRoot_(CanonicalDirectory(root_)), registry_(registry) {}

// Defined here because destroying the template entries needs the full Template type, which the
// header only declares.
AssetDatabase::~AssetDatabase() = default;

// Checks the path twice: first as text, which catches "..", then on disk, which catches links. On
// failure `key` is left alone.
bool AssetDatabase::ResolvePath(std::string_view path, std::string& key, std::string& error) const {
  const std::string text(path);
  if (text.empty()) {
    error = "empty path";
    return false;
  }
  const fs::path p(text);
  // On Windows "C:x" has a root name and "/x" a root directory, yet neither is absolute, so all
  // three are tested.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
    error = "absolute path '" + text + "' (paths are relative to assets/)";
    return false;
  }
  const fs::path normal = p.lexically_normal();
  // Normalising moves any ".." that is left to the front, so the first element tells: "data/../x"
  // becomes "x", but "data/../../x" becomes "../x".
  if (normal.empty() || *normal.begin() == "..") {
    error = "path '" + text + "' leaves assets/";
    return false;
  }
  std::error_code ec;
  // Follows the links in the part that exists and accepts a tail that does not; a missing file is
  // reported later, by ReadFile.
  const fs::path full = fs::weakly_canonical(root_ / normal, ec);
  if (ec) {
    error = "cannot resolve path '" + text + "': " + ec.message();
    return false;
  }
  if (!IsInside(canonicalRoot_, full)) {
    error = "path '" + text + "' leaves assets/ through a symbolic link";
    return false;
  }
  // The key is the path as written, normalised, not the target of a link: two links to one file
  // are two entries. Forward slashes keep keys the same on every platform.
  key = normal.generic_string();
  return true;
}

bool ParseAssetOverride(std::string_view text, AssetOverride& out, std::string& error) {
  // The "=" is looked for after the ":/", so a file name may contain one. In "data/a.json:/x/0=10"
  // the colon is at 11 and the "=" at 16, giving the pointer "/x/0" and the value 10. The first
  // "=" ends the pointer; later ones belong to the value.
  const size_t colon = text.find(":/");
  const size_t equals = colon == std::string_view::npos ? std::string_view::npos : text.find('=', colon);
  if (colon == 0 || colon == std::string_view::npos || equals == std::string_view::npos) {
    error = "expected FILE:/json/pointer=VALUE, got '" + std::string(text) + "'";
    return false;
  }
  AssetOverride o;
  o.file = std::string(text.substr(0, colon));
  o.pointer = std::string(text.substr(colon + 1, equals - colon - 1));
  o.source = std::string(text);
  // Constructing the pointer checks only its syntax. Whether it names a value is for SetOverrides
  // to find out.
  try {
    (void)nlohmann::json::json_pointer(o.pointer);
  } catch (const nlohmann::json::exception&) {
    error = "'" + o.pointer + "' is not a JSON pointer (a '~' must be written ~0 or ~1)";
    return false;
  }
  const std::string_view value = text.substr(equals + 1);
  // With exceptions off, bad text gives a discarded value instead of a throw.
  o.value = nlohmann::json::parse(value.begin(), value.end(), nullptr, /*allow_exceptions=*/false);
  if (o.value.is_discarded()) {
    error = "the value '" + std::string(value) + "' is not JSON (a text is written in quotes: \"Ant\")";
    return false;
  }
  out = std::move(o);
  return true;
}

// Each pointer is checked against the file as it is on disk, without the other overrides. The list
// is stored only after all have passed, so a failure leaves overrides_ as it was.
bool AssetDatabase::SetOverrides(std::vector<AssetOverride> overrides, std::string& error) {
  for (AssetOverride& o : overrides) {
    std::string key;
    nlohmann::json j;
    if (!ResolvePath(o.file, key, error) || !ReadFile(key, j, error)) {
      error = o.source + ": " + error;
      return false;
    }
    bool present = false;
    try {
      present = j.contains(nlohmann::json::json_pointer(o.pointer));
    } catch (const nlohmann::json::exception&) {
      present = false;  // a step into an array that is not an index
    }
    if (!present) {
      error = o.source + ": " + key + " has no value at " + o.pointer;
      return false;
    }
    // ReadJson compares this with resolved keys, so "data/./x.json" must be stored as
    // "data/x.json".
    o.file = key;
  }
  overrides_ = std::move(overrides);
  return true;
}

bool AssetDatabase::ReadJson(const std::string& key, nlohmann::json& out, std::string& error,
                             std::string* errorPointer) const {
  if (!ReadFile(key, out, error, errorPointer)) return false;
  for (const AssetOverride& o : overrides_) {
    if (o.file != key) continue;
    try {
      // at() throws where the value is absent, while operator[] could add it. An earlier override
      // can also cause that: once "/a" is replaced by 1, "/a/b" no longer exists.
      out.at(nlohmann::json::json_pointer(o.pointer)) = o.value;
    } catch (const nlohmann::json::exception&) {
      // The file changed since the overrides were checked.
      error = o.source + ": " + key + " has no value at " + o.pointer;
      return false;
    }
  }
  return true;
}

// Refuses a file in order of cost: kind, size, nesting, then the full parse. `out` is assigned
// only when the last succeeds.
bool AssetDatabase::ReadFile(const std::string& key, nlohmann::json& out, std::string& error,
                             std::string* errorPointer) const {
  const fs::path file = root_ / key;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = fs::exists(file, ec) ? "not a regular file: " + key : "file not found: " + key;
    return false;
  }
  // If the size cannot be had, the limit is still enforced while reading.
  if (const std::uintmax_t size = fs::file_size(file, ec); !ec && size > kMaxFileBytes) {
    error = "the file is " + MebiBytes(size) + ", larger than a data file may be (" +
            MebiBytes(kMaxFileBytes) + ")";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read file: " + key;
    return false;
  }
  // Read up to one byte past the limit: a file that grew after the size check is still refused.
  std::string text;
  char chunk[1 << 16];
  // The last, partial read puts the stream in a failed state but still delivers bytes, so gcount()
  // decides, not the stream. The next read then yields 0 and ends the loop.
  while (text.size() <= kMaxFileBytes && in.read(chunk, sizeof(chunk)).gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
  }
  if (text.size() > kMaxFileBytes) {
    error = "the file is larger than a data file may be (" + MebiBytes(kMaxFileBytes) + ")";
    return false;
  }
  NestingCheck nesting(kMaxNesting);
  try {
    // The result is not needed: TooDeep() tells of a refused container, and a syntax fault comes
    // up again in the parse below.
    nlohmann::json::sax_parse(text, &nesting);
  } catch (const nlohmann::json::exception& e) {  // a number too large for a double, and the like
    error = ParseErrorMessage(e.what());
    return false;
  }
  if (nesting.TooDeep()) {
    error = "arrays and objects nested deeper than " + std::to_string(kMaxNesting) + " levels";
    // LoadFile passes a pointer and places its diagnostic there; SetOverrides passes none, so the
    // message itself has to say where.
    if (errorPointer) {
      *errorPointer = nesting.Pointer();
    } else {
      error += " at " + nesting.Pointer();
    }
    return false;
  }
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // parse_error, and out_of_range for 1e999
    error = ParseErrorMessage(e.what());
    return false;
  }
  return true;
}

bool AssetDatabase::IsBuilding(const Template& t) const {
  return std::find(building_.begin(), building_.end(), &t) != building_.end();
}

// With a, b and c being built, from b to next b this gives "b -> c -> b".
std::string AssetDatabase::BuildingChain(const Template* from, const Template& next) const {
  auto it = from ? std::find(building_.begin(), building_.end(), from) : building_.end();
  // Covers both a null `from` and one that is not being built.
  if (it == building_.end()) it = building_.begin();
  std::string chain;
  for (; it != building_.end(); ++it) chain += (*it)->Path() + " -> ";
  return chain + next.Path();
}

std::string AssetDatabase::TypeNameOf(const TypeRegistry& registry, const DataAsset& asset) {
  const TypeInfo* type = registry.TypeOf(asset);
  return type ? type->Name() : detail::ReadableTypeName(typeid(asset));
}

// --- assets ---

DataAsset* AssetDatabase::LoadAsset(std::string_view path, Diagnostics& d) {
  const std::string site(StripAt(path));
  return LoadAssetFile(StripAt(path), d, site, "", true);
}

// Unlike LoadAsset this is not top level, so a file that yields no asset also leaves a fault at
// the reference.
DataAsset* AssetDatabase::LoadAssetAt(std::string_view path, const ReadContext& site) {
  return LoadAssetFile(path, *site.diagnostics, site.file, site.pointer, false);
}

// The shared path of assets and templates: resolve, look in the cache, else read and decode.
// Whatever has an entry, failed or not, leaves through `replay`, so first and later callers are
// told the same.
template <class Entry>
Entry* AssetDatabase::LoadFile(std::unordered_map<std::string, Entry>& cache, std::string_view path,
                               Diagnostics& d, const std::string& siteFile, const std::string& sitePointer,
                               bool topLevel,
                               void (AssetDatabase::*read)(Entry&, const std::string&, const nlohmann::json&,
                                                           Diagnostics&)) {
  std::string key;
  std::string error;
  if (!ResolvePath(path, key, error)) {
    d.Error(siteFile, sitePointer, error);
    return nullptr;
  }
  const auto replay = [&](Entry& entry) {
    d.Append(entry.faults);
    // Only an entry with nothing in it is a fault of the reference too. An asset with some bad
    // fields counts as loaded.
    if (!entry.Loaded() && !topLevel)
      d.Error(siteFile, sitePointer, "cannot load " + key + " (see its faults)");
    return &entry;
  };
  if (const auto it = cache.find(key); it != cache.end()) return replay(it->second);
  nlohmann::json j;
  std::string where;
  if (!ReadJson(key, j, error, &where)) {
    // A missing file is a fault of the reference; a malformed one is the file's own, kept with it.
    if (IsMissing(error)) {
      // No entry is made, so each reference to a missing file reports it at its own place, and a
      // later load looks on disk again.
      d.Error(siteFile, sitePointer, error);
      return nullptr;
    }
    // The empty entry keeps a malformed file from being read again; later callers get the stored
    // fault.
    Entry& failed = cache[key];
    failed.faults.push_back({key, where, error});
    return replay(failed);
  }
  // Registered before its fields are read: an asset that refers back to it (a cycle) finds it.
  Entry& entry = cache[key];
  // Faults are gathered apart so they can be stored with the entry before the caller sees them.
  // Nested loads may add to the cache meanwhile; unordered_map keeps `entry` valid through that.
  Diagnostics local;
  (this->*read)(entry, key, j, local);
  entry.faults = local.All();
  return replay(entry);
}

DataAsset* AssetDatabase::LoadAssetFile(std::string_view path, Diagnostics& d, const std::string& siteFile,
                                        const std::string& sitePointer, bool topLevel) {
  AssetEntry* entry = LoadFile(assets_, path, d, siteFile, sitePointer, topLevel, &AssetDatabase::ReadAsset);
  return entry ? entry->asset.get() : nullptr;
}

// A return before entry.asset is set means the file counts as not loaded. Faults found after that
// leave the asset usable.
void AssetDatabase::ReadAsset(AssetEntry& entry, const std::string& key, const nlohmann::json& j,
                              Diagnostics& local) {
  ReadContext c(registry_, local, key, "");
  c.assets = this;
  if (!j.is_object()) return detail::ExpectedGot(c, "an object with \"$type\"", j);
  const auto type = j.find("$type");
  if (type == j.end()) {
    if (j.contains("$template")) return c.Error("expected a data asset, got a template");
    if (j.contains("$scene")) return c.Error("expected a data asset, got a scene");
    return c.Error("missing \"$type\"");
  }
  PointerStep step(c, "$type");
  if (!type->is_string()) return detail::ExpectedGot(c, "a type name", *type);
  const std::string& name = type->get_ref<const std::string&>();
  const TypeInfo* info = registry_.Find(name);
  if (!info) {
    std::vector<std::string_view> names;
    // Only data asset types are offered as suggestions, since any other kind would be refused
    // below.
    for (const TypeInfo* t : registry_.Types()) {
      if (t->Kind() == TypeKind::DataAsset) names.push_back(t->Name());
    }
    return c.Error("unknown type '" + name + "'" + detail::SuggestName(name, names));
  }
  if (info->Kind() != TypeKind::DataAsset) return c.Error("'" + name + "' is not a data asset type");
  std::unique_ptr<DataAsset> asset = info->CreateAsset();
  if (!asset) return c.Error("'" + name + "' cannot be created (it is abstract)");
  asset->assetPath_ = key;
  // The entry takes ownership before the fields are read, so an asset in a cycle is found as a
  // real, though partly filled, object and not as null.
  DataAsset* raw = asset.get();
  entry.asset = std::move(asset);
  // `step` is still in scope here, so "$type" is taken off by hand; faults in the fields then
  // start from the root of the file.
  c.pointer.clear();
  info->Read(static_cast<void*>(raw), j, c, {"$type"});
}

// The key joins file and pointer, as in "data/x.json#/items/0". Reading the same place again
// returns the first object without looking at `j`.
DataAsset* AssetDatabase::LoadInline(const nlohmann::json& j, const ReadContext& site) {
  const std::string key = site.file + "#" + site.pointer;
  if (const auto it = inline_.find(key); it != inline_.end()) {
    site.diagnostics->Append(it->second.faults);
    return it->second.asset.get();
  }
  AssetEntry& entry = inline_[key];
  Diagnostics local;
  ReadContext c(registry_, local, site.file, site.pointer);
  c.assets = this;
  const auto type = j.find("$type");
  const TypeInfo* info = nullptr;
  {
    // The block ends this step before the fields are read, so their faults start from the inline
    // object's own pointer.
    PointerStep step(c, "$type");
    if (type == j.end()) {
      c.Error("an inline asset needs \"$type\"");
    } else if (!type->is_string()) {
      detail::ExpectedGot(c, "a type name", *type);
    } else if (info = registry_.Find(type->get_ref<const std::string&>()); !info) {
      c.Error("unknown type '" + type->get<std::string>() + "'");
    } else if (info->Kind() != TypeKind::DataAsset || !info->CanCreate()) {
      c.Error("'" + info->Name() + "' is not a data asset type that can be created");
      // Cleared so that nothing is created below; in the other failing branches it is null
      // already.
      info = nullptr;
    }
  }
  if (info) {
    // The result needs no null check, as CanCreate() was asked above.
    entry.asset = info->CreateAsset();
    info->Read(static_cast<void*>(entry.asset.get()), j, c, {"$type"});
  }
  entry.faults = local.All();
  site.diagnostics->Append(entry.faults);
  return entry.asset.get();
}

// `asset` must not be null. It takes the place of whatever the path held, including a failed load.
void AssetDatabase::AddAsset(std::string path, std::unique_ptr<DataAsset> asset) {
  std::string key;
  std::string error;
  if (!ResolvePath(path, key, error)) key = std::move(path);
  asset->assetPath_ = key;
  AssetEntry& entry = assets_[key];
  if (entry.asset) replaced_.push_back(std::move(entry.asset));
  entry.asset = std::move(asset);
  // Without this, faults of an earlier load from disk would be replayed to users of the new asset.
  entry.faults.clear();
}

// --- templates ---

const Template* AssetDatabase::LoadTemplate(std::string_view path, Diagnostics& d) {
  const std::string site(StripAt(path));
  return LoadTemplateFile(StripAt(path), d, site, "", true);
}

const Template* AssetDatabase::LoadTemplateAt(std::string_view path, const ReadContext& site) {
  return LoadTemplateFile(path, *site.diagnostics, site.file, site.pointer, false);
}

const Template* AssetDatabase::LoadTemplateFile(std::string_view path, Diagnostics& d,
                                                const std::string& siteFile, const std::string& sitePointer,
                                                bool topLevel) {
  TemplateEntry* entry =
      LoadFile(templates_, path, d, siteFile, sitePointer, topLevel, &AssetDatabase::ReadTemplate);
  return entry ? entry->value.get() : nullptr;
}

// A template whose objects have faults is still kept and returned; only a bad outer shape leaves
// the entry empty.
void AssetDatabase::ReadTemplate(TemplateEntry& entry, const std::string& key, const nlohmann::json& j,
                                 Diagnostics& local) {
  ReadContext c(registry_, local, key, "");
  if (!j.is_object())
    return detail::ExpectedGot(c, "a template object {\"$template\": ..., \"root\": ...}", j);
  const auto name = j.find("$template");
  if (name == j.end()) {
    if (j.contains("$type")) return c.Error("expected a template, got a data asset");
    if (j.contains("$scene")) return c.Error("expected a template, got a scene");
    return c.Error("missing \"$template\"");
  }
  if (!name->is_string()) {
    PointerStep step(c, "$template");
    return detail::ExpectedGot(c, "a template name", *name);
  }
  // Unknown members are reported but do not stop the load.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "$template" || it.key() == "root") continue;
    PointerStep step(c, it.key());
    c.Error("unknown template member '" + it.key() + "' (a template has $template and root)");
  }
  const auto root = j.find("root");
  if (root == j.end() || !root->is_object()) {
    PointerStep step(c, "root");
    return root == j.end() ? c.Error("missing \"root\" object") : detail::ExpectedGot(c, "an object", *root);
  }
  // Registered before it is checked, so that a copy of itself inside it is found and refused.
  entry.value = std::make_unique<Template>(key, name->get<std::string>(), *root, *this);
  // A trial build whose result is not used: it serves to find faults, and these go to `local`, so
  // they are stored with the template.
  ObjectBuilder dry(*this, nullptr);
  dry.BuildCopy(*entry.value, nullptr, local, local, key, "/root");
  // Comes last, once BuildCopy has gone through the whole root.
  dry.ResolveAll();
}

}  // namespace engine
