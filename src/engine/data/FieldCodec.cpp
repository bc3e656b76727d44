/*
 * Converts field values between JSON and C++. A scalar or vector read that meets a wrong value
 * reports it at the context's current pointer and leaves the field alone, so its default survives
 * and loading can go on. References to scene objects are handed to the context's builder, while
 * references to assets and templates are loaded at once through its database. In the other
 * direction, scene objects become ids supplied by the context, and assets with a path become "@"
 * and that path.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/data/Registry.h"
#include "engine/data/Template.h"

namespace engine {

namespace detail {

std::string JsonKind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "a number";
    default:
      return "an unreadable value";
  }
}

void ExpectedGot(const ReadContext& c, std::string_view expected, const nlohmann::json& j) {
  c.Error("expected " + std::string(expected) + ", got " + JsonKind(j));
}

// Gives the double whose text is as short as the float's own. Widening 0.1f directly gives about
// 0.100000001490116, but its shortest float text is "0.1", and parsing that as a double makes the
// file read 0.1.
double JsonFloat(float value) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
  double out = value;
  std::from_chars(buffer, written.ptr, out);
  return out;
}

namespace {

// An integer JSON value (also a float with an integral value, as some tools write 5.0) within [min, max].
bool ReadInteger(const nlohmann::json& j, const ReadContext& c, int64_t min, int64_t max, int64_t& out) {
  const std::string range = "an integer in [" + std::to_string(min) + ", " + std::to_string(max) + "]";
  // Tested first because is_number_integer is also true for unsigned values, and one above the
  // int64 range would wrap to a negative number there. The lower bound needs no test, as the
  // callers pass a min of zero or less.
  if (j.is_number_unsigned()) {
    const auto v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(max)) {
      c.Error("expected " + range + ", got " + std::to_string(v));
      return false;
    }
    out = static_cast<int64_t>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();
    if (v < min || v > max) {
      c.Error("expected " + range + ", got " + std::to_string(v));
      return false;
    }
    out = v;
    return true;
  }
  if (j.is_number_float()) {
    const double v = j.get<double>();
    // 5.0 passes and 5.5 does not. The range is checked before the cast, since converting a double
    // that does not fit is undefined; the callers' 32-bit limits are exact as doubles.
    if (std::trunc(v) != v || v < static_cast<double>(min) || v > static_cast<double>(max)) {
      c.Error("expected " + range + ", got " + j.dump());
      return false;
    }
    out = static_cast<int64_t>(v);
    return true;
  }
  ExpectedGot(c, "an integer", j);
  return false;
}

// Goes on after a bad element so that each one is reported with its own index. Good elements are
// stored even when the result is false, so callers read into a local array and copy it only on
// success.
bool ReadFloats(const nlohmann::json& j, ReadContext& c, size_t count, float* out) {
  const std::string expected = "an array of " + std::to_string(count) + " numbers";
  if (!j.is_array()) {
    ExpectedGot(c, expected, j);
    return false;
  }
  if (j.size() != count) {
    c.Error("expected " + expected + ", got an array of " + std::to_string(j.size()));
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < count; ++i) {
    PointerStep step(c, i);
    if (!j[i].is_number()) {
      ExpectedGot(c, "a number", j[i]);
      ok = false;
    } else {
      out[i] = j[i].get<float>();
    }
  }
  return ok;
}

nlohmann::json WriteFloats(const float* values, size_t count) {
  nlohmann::json a = nlohmann::json::array();
  for (size_t i = 0; i < count; ++i) a.push_back(JsonFloat(values[i]));
  return a;
}

// Degrees rounded to a thousandth, so that a dump reads 90 rather than 89.99999 and a second round trip
// gives the same text.
float RoundDegrees(float degrees) {
  const float r = std::round(degrees * 1000.0f) / 1000.0f;
  // Negative zero compares equal to zero, so this turns it into plain 0: -0.0002 rounds to -0 and
  // is written as 0.
  return r == 0.0f ? 0.0f : r;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Takes "#RRGGBB" or "#RRGGBBAA" in either letter case. "#FF8000" gives 1, 128/255 (about 0.5) and
// 0, with alpha left at 1. The output is assigned only after all digits have been read.
bool ParseHexColor(std::string_view s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s.front() != '#') return false;
  float channels[4] = {1, 1, 1, 1};
  // Seven characters give three rounds and nine give four, so the indexes below stay inside the
  // string.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const int hi = HexDigit(s[1 + i * 2]);
    const int lo = HexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color{channels[0], channels[1], channels[2], channels[3]};
  return true;
}

// "#id" / "#id:Type" from a JSON string; false (reported) otherwise.
bool ParseRefValue(const nlohmann::json& j, const ReadContext& c, std::string& text, std::string& id,
                   std::string& type) {
  if (!j.is_string()) {
    ExpectedGot(c, "a reference \"#id\" or \"#id:Type\"", j);
    return false;
  }
  text = j.get<std::string>();
  if (!ParseReference(text, id, type)) {
    c.Error("expected a reference \"#id\" or \"#id:Type\", got \"" + text + "\"");
    return false;
  }
  // Asset files are read without a builder, so a well-formed scene reference in one ends here.
  if (!c.builder) {
    c.Error("reference '" + text + "': data assets outlive scenes and cannot refer to scene objects");
    return false;
  }
  return true;
}

// Without a callback, as when a single asset is dumped, the id is empty and the reference is
// written as null.
std::string ObjectIdOf(const SceneObject& o, WriteContext& c) {
  return c.objectId ? c.objectId(o) : std::string();
}

}  // namespace

// Accepts a name or a number, but a number must belong to a listed value, so a field cannot
// receive a value the table does not know.
bool ReadEnum(std::type_index type, const nlohmann::json& j, ReadContext& c, int64_t& out) {
  const EnumTable* table = c.registry.FindEnum(type);
  if (!table) {
    c.Error("enumeration " + c.registry.NameOf(type) + " is not registered");
    return false;
  }
  if (j.is_string()) {
    const std::string& name = j.get_ref<const std::string&>();
    if (table->Find(name, out)) return true;
    c.Error("unknown " + table->name + " value '" + name + "'; expected one of " + table->List());
    return false;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();  // an unsigned value past int64 wraps negative and names no value
    if (table->NameOf(v)) {
      out = v;
      return true;
    }
    c.Error(table->name + " has no value " + j.dump());
    return false;
  }
  ExpectedGot(c, "a " + table->name + " name", j);
  return false;
}

nlohmann::json WriteEnum(std::type_index type, int64_t value, WriteContext& c) {
  const EnumTable* table = c.registry.FindEnum(type);
  const char* name = table ? table->NameOf(value) : nullptr;
  // A value without a name, or of an unregistered enumeration, is written as its number.
  return name ? nlohmann::json(name) : nlohmann::json(value);
}

void ReadRecord(std::type_index type, void* self, const nlohmann::json& j, ReadContext& c) {
  const TypeInfo* info = c.registry.Of(type);
  if (!info) {
    c.Error("record type " + c.registry.NameOf(type) + " is not described");
    return;
  }
  info->Read(self, j, c);
}

nlohmann::json WriteRecord(std::type_index type, const void* self, WriteContext& c) {
  const TypeInfo* info = c.registry.Of(type);
  return info ? info->Write(self, c) : nlohmann::json::object();
}

// Checks the form of the reference and passes it to the builder; the slot is not filled here,
// because the target may not have been built yet. The slot's address therefore has to stay valid
// until the builder resolves it. A null leaves the slot as it is.
void ReadComponentRef(void* slot, AssignComponent assign, std::type_index wanted, const nlohmann::json& j,
                      ReadContext& c) {
  if (j.is_null()) return;
  std::string text;
  std::string id;
  std::string typeName;
  if (!ParseRefValue(j, c, text, id, typeName)) return;
  const TypeInfo* typed = nullptr;
  if (!typeName.empty()) {
    typed = c.registry.Find(typeName);
    if (!typed) {
      std::vector<std::string_view> names;
      // Interfaces are suggested along with components, since a reference may name either.
      for (const TypeInfo* t : c.registry.Types()) {
        if (t->Kind() == TypeKind::Component || t->Kind() == TypeKind::Interface) names.push_back(t->Name());
      }
      c.Error("reference '" + text + "': unknown type '" + typeName + "'" + SuggestName(typeName, names));
      return;
    }
    if (typed->Kind() != TypeKind::Component && typed->Kind() != TypeKind::Interface) {
      c.Error("reference '" + text + "': '" + typeName + "' is not a component type or interface");
      return;
    }
  }
  // Both the type written in the data and the type the field wants are passed on, because whether
  // the target fits can be told only once it is found. The original text goes along for messages.
  c.builder->AddComponentRef(c, slot, assign, wanted, std::move(id), typed, std::move(text));
}

void ReadObjectRef(Ref<SceneObject>& slot, const nlohmann::json& j, ReadContext& c) {
  if (j.is_null()) return;
  std::string text;
  std::string id;
  std::string typeName;
  if (!ParseRefValue(j, c, text, id, typeName)) return;
  // An object field has no component to choose, so "#id:Type" is refused instead of having its
  // type ignored.
  if (!typeName.empty()) {
    c.Error("reference '" + text + "': this field is an object, written \"#id\" without a type");
    return;
  }
  c.builder->AddObjectRef(c, &slot, std::move(id), std::move(text));
}

// Gives "#o3:Type" for a registered component and "#o3" for an unregistered one. A target without
// an id becomes null, since the reader could not find it.
nlohmann::json WriteComponentRef(const Component* target, WriteContext& c) {
  if (!target) return nullptr;
  const std::string id = ObjectIdOf(target->Object(), c);
  if (id.empty()) return nullptr;
  const TypeInfo* type = c.registry.TypeOf(*target);
  return "#" + id + (type ? ":" + type->Name() : std::string());
}

nlohmann::json WriteObjectRef(const SceneObject* target, WriteContext& c) {
  if (!target) return nullptr;
  const std::string id = ObjectIdOf(*target, c);
  return id.empty() ? nlohmann::json(nullptr) : nlohmann::json("#" + id);
}

// The result separates two kinds of null: true with a null asset means the data said null, while
// false means a fault. Even a fault inside the asset's fields gives true, as the asset itself
// exists.
bool ReadAssetRef(const nlohmann::json& j, ReadContext& c, DataAsset*& out) {
  out = nullptr;
  if (j.is_null()) return true;
  if (!c.assets) {
    c.Error("asset references cannot be read here");
    return false;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (!s.starts_with('@')) {
      c.Error("expected an asset reference \"@path\", got \"" + s + "\"");
      return false;
    }
    // The context serves as the site, so a missing file is reported at this field and not in the
    // file it names.
    out = c.assets->LoadAssetAt(std::string_view(s).substr(1), c);
    return out != nullptr;
  }
  if (j.is_object()) {
    out = c.assets->LoadInline(j, c);
    return out != nullptr;
  }
  ExpectedGot(c, "an asset reference \"@path\" or an inline object with \"$type\"", j);
  return false;
}

void WrongAssetType(const ReadContext& c, std::type_index wanted, const DataAsset& got) {
  const TypeInfo* type = c.registry.TypeOf(got);
  const std::string gotName = type ? type->Name() : ReadableTypeName(typeid(got));
  const std::string where = got.AssetPath().empty() ? std::string() : " (" + got.AssetPath() + ")";
  c.Error("expected a " + c.registry.NameOf(wanted) + " asset, got " + gotName + where);
}

// An asset with a path is written as a reference, which keeps it shared when read back. One
// without a path is written in full with its "$type", the form LoadInline reads.
nlohmann::json WriteAssetRef(const DataAsset* asset, WriteContext& c) {
  if (!asset) return nullptr;
  if (!asset->AssetPath().empty()) return "@" + asset->AssetPath();
  const TypeInfo* type = c.registry.TypeOf(*asset);
  if (!type) return nullptr;
  nlohmann::json out = type->Write(static_cast<const void*>(asset), c);
  out["$type"] = type->Name();
  return out;
}

}  // namespace detail

// --- scalar codecs ---

void FieldCodec<bool>::Read(bool& out, const nlohmann::json& j, ReadContext& c) {
  // Strict on purpose of type: 0, 1 and "true" are faults, not booleans.
  if (!j.is_boolean()) return detail::ExpectedGot(c, "a boolean", j);
  out = j.get<bool>();
}
nlohmann::json FieldCodec<bool>::Write(const bool& value, WriteContext&) {
  return value;
}

void FieldCodec<int32_t>::Read(int32_t& out, const nlohmann::json& j, ReadContext& c) {
  int64_t v = 0;
  // Read as 64 bits first, so a value such as 3000000000 is reported as out of range instead of
  // wrapping.
  if (detail::ReadInteger(j, c, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                          v)) {
    out = static_cast<int32_t>(v);
  }
}
nlohmann::json FieldCodec<int32_t>::Write(const int32_t& value, WriteContext&) {
  return value;
}

void FieldCodec<uint32_t>::Read(uint32_t& out, const nlohmann::json& j, ReadContext& c) {
  int64_t v = 0;
  // The lower limit of 0 makes a negative number a fault instead of a huge unsigned value.
  if (detail::ReadInteger(j, c, 0, std::numeric_limits<uint32_t>::max(), v)) out = static_cast<uint32_t>(v);
}
nlohmann::json FieldCodec<uint32_t>::Write(const uint32_t& value, WriteContext&) {
  return value;
}

void FieldCodec<float>::Read(float& out, const nlohmann::json& j, ReadContext& c) {
  if (!j.is_number()) return detail::ExpectedGot(c, "a number", j);
  const auto v = j.get<double>();
  // Compared as a double before narrowing, so 1e39 is reported instead of being converted to a
  // float that cannot hold it. Lost precision is accepted without a fault.
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    c.Error("expected a number within the float range, got " + j.dump());
    return;
  }
  out = static_cast<float>(v);
}
nlohmann::json FieldCodec<float>::Write(const float& value, WriteContext&) {
  return detail::JsonFloat(value);
}

void FieldCodec<double>::Read(double& out, const nlohmann::json& j, ReadContext& c) {
  if (!j.is_number()) return detail::ExpectedGot(c, "a number", j);
  out = j.get<double>();
}
nlohmann::json FieldCodec<double>::Write(const double& value, WriteContext&) {
  return value;
}

void FieldCodec<std::string>::Read(std::string& out, const nlohmann::json& j, ReadContext& c) {
  if (!j.is_string()) return detail::ExpectedGot(c, "a string", j);
  out = j.get<std::string>();
}
nlohmann::json FieldCodec<std::string>::Write(const std::string& value, WriteContext&) {
  return value;
}

void FieldCodec<Vec2>::Read(Vec2& out, const nlohmann::json& j, ReadContext& c) {
  float v[2] = {};
  if (detail::ReadFloats(j, c, 2, v)) out = Vec2(v[0], v[1]);
}
nlohmann::json FieldCodec<Vec2>::Write(const Vec2& value, WriteContext&) {
  const float v[2] = {value.x, value.y};
  return detail::WriteFloats(v, 2);
}

void FieldCodec<Vec3>::Read(Vec3& out, const nlohmann::json& j, ReadContext& c) {
  float v[3] = {};
  if (detail::ReadFloats(j, c, 3, v)) out = Vec3(v[0], v[1], v[2]);
}
nlohmann::json FieldCodec<Vec3>::Write(const Vec3& value, WriteContext&) {
  const float v[3] = {value.x, value.y, value.z};
  return detail::WriteFloats(v, 3);
}

void FieldCodec<Quat>::Read(Quat& out, const nlohmann::json& j, ReadContext& c) {
  float v[3] = {};
  // The file holds three angles in degrees, not the four quaternion components.
  if (detail::ReadFloats(j, c, 3, v)) out = EulerDegrees(Vec3(v[0], v[1], v[2]));
}
nlohmann::json FieldCodec<Quat>::Write(const Quat& value, WriteContext&) {
  const Vec3 e = ToEulerDegrees(value);
  // Converting to angles leaves small float errors, which rounding removes from the text.
  const float v[3] = {detail::RoundDegrees(e.x), detail::RoundDegrees(e.y), detail::RoundDegrees(e.z)};
  return detail::WriteFloats(v, 3);
}

void FieldCodec<Color>::Read(Color& out, const nlohmann::json& j, ReadContext& c) {
  const char* expected = "a colour [r,g,b,a] or \"#RRGGBB\" / \"#RRGGBBAA\"";
  if (j.is_string()) {
    // A bad string leaves the colour unchanged, because the parser assigns its output last.
    if (!detail::ParseHexColor(j.get_ref<const std::string&>(), out)) {
      c.Error(std::string("expected ") + expected + ", got \"" + j.get<std::string>() + "\"");
    }
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return detail::ExpectedGot(c, expected, j);
  // Alpha starts at 1, so a three-element array gives an opaque colour.
  float v[4] = {1, 1, 1, 1};
  if (detail::ReadFloats(j, c, j.size(), v)) out = Color{v[0], v[1], v[2], v[3]};
}
nlohmann::json FieldCodec<Color>::Write(const Color& value, WriteContext&) {
  const float v[4] = {value.r, value.g, value.b, value.a};
  return detail::WriteFloats(v, 4);
}

// An explicit null clears the field, whereas a fault or a failed load keeps the value it had.
void FieldCodec<const Template*>::Read(const Template*& out, const nlohmann::json& j, ReadContext& c) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_string() || !j.get_ref<const std::string&>().starts_with('@')) {
    return detail::ExpectedGot(c, "a template reference \"@scenes/templates/x.json\"", j);
  }
  if (!c.assets) {
    c.Error("template references cannot be read here");
    return;
  }
  // The template is loaded and checked here, so faults inside it appear when the referring file is
  // read and not when a copy is first needed.
  if (const Template* t = c.assets->LoadTemplateAt(j.get_ref<const std::string&>().substr(1), c)) out = t;
}
nlohmann::json FieldCodec<const Template*>::Write(const Template* const& value, WriteContext&) {
  return value ? nlohmann::json("@" + value->Path()) : nlohmann::json(nullptr);
}

}  // namespace engine
