#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

enum class SaveResult : int32_t { Ok, Failed };

// Value: `out` was set. Absent: no such key, `out` untouched. Failed: the read failed or the key holds
// a value of another type, `out` untouched.
enum class LoadResult : int32_t { Value, Absent, Failed };

using SaveIntList = std::vector<int32_t>;
using SaveIntQueue = std::deque<int32_t>;
using SaveIntMap = std::map<int32_t, int32_t>;  // ordered, so a saved map reads back in key order

// Every value a save can hold. The alternative's index + 1 is the type tag stored with the value
// (SaveType); never reorder, only append.
using SaveValue = std::variant<int32_t, bool, float, std::string, SaveIntList, SaveIntQueue, SaveIntMap>;

enum class SaveType : int32_t {
  Int = 1,
  Bool = 2,
  Float = 3,
  String = 4,
  IntList = 5,
  IntQueue = 6,
  IntMap = 7
};

inline SaveType TypeOf(const SaveValue& value) {
  return static_cast<SaveType>(value.index() + 1);
}
std::string_view SaveTypeName(SaveType type);

// The C++ types Save/Load take directly. Exact types only: `Save(key, 5u)` or `Save(key, 1.0)` do not
// compile (no silent narrowing), enumerations go through SaveEnum/LoadEnum.
template <class T>
concept SaveValueType = std::same_as<T, int32_t> || std::same_as<T, bool> || std::same_as<T, float> ||
    std::same_as<T, std::string> || std::same_as<T, SaveIntList> || std::same_as<T, SaveIntQueue> ||
    std::same_as<T, SaveIntMap>;

// Enumerations are saved as their int32 value (`enum class X : int32_t`, DESIGN 5). A loaded value is
// not range-checked: the caller validates it.
template <class E>
concept SaveEnumType = std::is_enum_v<E> && std::same_as<std::underlying_type_t<E>, int32_t>;

// The key-value save store: one save per installation. Main thread only; no exceptions.
//
// Writes outside a batch are committed at once. A batch collects writes and applies every successful
// one at once at CommitBatch; each write still returns its own result, so a module can report its own
// failure while the others commit. A failed commit applies nothing, and a crash before the commit
// leaves the save as it was. Inside a batch, reads see the batch's own writes (both stores).
// Batches nest by counting: only the outermost CommitBatch applies; an inner one only closes its level
// and returns Failed when the batch can no longer commit.
//
// Failures are described by LastError(); things the player should hear about once (a corrupt save
// moved aside, a value that could not be used) are listed by Notices().
//
// Reading a save: use LoadChecked / LoadEnumChecked.
// - An absent key gives the default, silently (a new game, or a key older saves never had).
// - A present value that cannot be used (a read failure, another type, or refused by the caller's
//   check) is reported with ReportBadValue: the first time in the store's life the save is copied
//   aside as a backup (never moved: it stays the save), the player is told "The saved <key> could not
//   be used (<reason>); your save was kept as <backup>", and the default is returned. The next save
//   may then overwrite the bad value; the backup still holds it.
// - A refused store (IsRefused: busy past its timeout, a newer format, a file that is not our save)
//   answers every read with the default and fails every write; the game must not start over it.
// LoadOr gives the default on anything and tells nobody: only for values whose loss does not matter.
class SaveStore {
 public:
  SaveStore() = default;
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;
  virtual ~SaveStore() = default;

  // --- Typed values -------------------------------------------------------------------------------

  template <SaveValueType T>
  SaveResult Save(std::string_view key, const T& value) {
    return Write(key, SaveValue(std::in_place_type<T>, value));
  }
  // Text (also string literals, which must not turn into bool).
  SaveResult Save(std::string_view key, std::string_view value) {
    return Write(key, SaveValue(std::in_place_type<std::string>, value));
  }

  template <SaveValueType T>
  LoadResult Load(std::string_view key, T& out) {
    SaveValue value;
    const LoadResult result = Read(key, value);
    if (result != LoadResult::Value) {
      return result;
    }
    if (T* stored = std::get_if<T>(&value)) {
      out = std::move(*stored);
      return LoadResult::Value;
    }
    NoteTypeMismatch(key, TypeOf(value), TypeOf(SaveValue(std::in_place_type<T>)));
    return LoadResult::Failed;
  }

  // The stored value, or `defaultValue` when the key is absent or the read fails.
  template <SaveValueType T>
  T LoadOr(std::string_view key, T defaultValue) {
    Load(key, defaultValue);
    return defaultValue;
  }
  std::string LoadOr(std::string_view key, std::string_view defaultValue) {
    return LoadOr(key, std::string(defaultValue));
  }

  // The stored value when it is present, of type T and `valid` accepts it; else `defaultValue`
  // (reported unless the key is absent, see the class comment). `valid(const T&)` returns "" for an
  // acceptable value, else a short reason ("below -1", "past the capacity 8").
  template <SaveValueType T, class Valid>
  T LoadChecked(std::string_view key, T defaultValue, Valid&& valid) {
    SaveValue value;
    const LoadResult result = Read(key, value);
    if (result == LoadResult::Absent) {
      return defaultValue;
    }
    if (result == LoadResult::Failed) {
      ReportReadFailure(key);
      return defaultValue;
    }
    T* stored = std::get_if<T>(&value);
    if (!stored) {
      ReportBadValue(key, TypeMismatchReason(TypeOf(value), TypeOf(SaveValue(std::in_place_type<T>))));
      return defaultValue;
    }
    if (std::string reason(std::forward<Valid>(valid)(std::as_const(*stored))); !reason.empty()) {
      ReportBadValue(key, reason);
      return defaultValue;
    }
    return std::move(*stored);
  }
  // Any value of type T is acceptable.
  template <SaveValueType T>
  T LoadChecked(std::string_view key, T defaultValue) {
    return LoadChecked(key, std::move(defaultValue), [](const T&) { return std::string(); });
  }
  template <class Valid>
  std::string LoadChecked(std::string_view key, std::string_view defaultValue, Valid&& valid) {
    return LoadChecked(key, std::string(defaultValue), std::forward<Valid>(valid));
  }
  std::string LoadChecked(std::string_view key, std::string_view defaultValue) {
    return LoadChecked(key, std::string(defaultValue));
  }

  // Tells that the saved `key` could not be used because of `reason` (see the class comment): keeps a
  // backup the first time, adds the notice (once per key). For the caller that finds a value wrong
  // only against others (a count past a capacity loaded elsewhere).
  virtual void ReportBadValue(std::string_view key, std::string_view reason);

  // --- Enumerations and containers of them (stored as the int forms above) ------------------------

  template <SaveEnumType E>
  SaveResult SaveEnum(std::string_view key, E value) {
    return Save(key, static_cast<int32_t>(value));
  }
  template <SaveEnumType E>
  SaveResult SaveEnum(std::string_view key, const std::vector<E>& values) {
    return Save(key, Convert<SaveIntList>(values));
  }
  template <SaveEnumType E>
  SaveResult SaveEnum(std::string_view key, const std::deque<E>& values) {
    return Save(key, Convert<SaveIntQueue>(values));
  }
  template <SaveEnumType E>
  SaveResult SaveEnum(std::string_view key, const std::map<E, int32_t>& values) {
    return Save(key, ToIntMap(values));
  }

  template <SaveEnumType E>
  LoadResult LoadEnum(std::string_view key, E& out) {
    int32_t value = 0;
    const LoadResult result = Load(key, value);
    if (result == LoadResult::Value) {
      out = static_cast<E>(value);
    }
    return result;
  }
  template <SaveEnumType E>
  LoadResult LoadEnum(std::string_view key, std::vector<E>& out) {
    SaveIntList ints;
    const LoadResult result = Load(key, ints);
    if (result == LoadResult::Value) {
      out = Convert<std::vector<E>>(ints);
    }
    return result;
  }
  template <SaveEnumType E>
  LoadResult LoadEnum(std::string_view key, std::deque<E>& out) {
    SaveIntQueue ints;
    const LoadResult result = Load(key, ints);
    if (result == LoadResult::Value) {
      out = Convert<std::deque<E>>(ints);
    }
    return result;
  }
  template <SaveEnumType E>
  LoadResult LoadEnum(std::string_view key, std::map<E, int32_t>& out) {
    SaveIntMap ints;
    const LoadResult result = Load(key, ints);
    if (result != LoadResult::Value) {
      return result;
    }
    out = FromIntMap<E>(ints);
    return result;
  }

  // LoadOr for everything LoadEnum takes.
  template <SaveEnumType E>
  E LoadEnumOr(std::string_view key, E defaultValue) {
    LoadEnum(key, defaultValue);
    return defaultValue;
  }
  template <SaveEnumType E>
  std::vector<E> LoadEnumOr(std::string_view key, std::vector<E> defaultValue) {
    LoadEnum(key, defaultValue);
    return defaultValue;
  }
  template <SaveEnumType E>
  std::deque<E> LoadEnumOr(std::string_view key, std::deque<E> defaultValue) {
    LoadEnum(key, defaultValue);
    return defaultValue;
  }
  template <SaveEnumType E>
  std::map<E, int32_t> LoadEnumOr(std::string_view key, std::map<E, int32_t> defaultValue) {
    LoadEnum(key, defaultValue);
    return defaultValue;
  }

  // LoadChecked for everything LoadEnum takes; `valid` sees the enum form (the value is any int32:
  // the check is where a value past the last enumerator is refused).
  template <SaveEnumType E, class Valid>
  E LoadEnumChecked(std::string_view key, E defaultValue, Valid&& valid) {
    const int32_t value = LoadChecked(key, static_cast<int32_t>(defaultValue), [&](const int32_t& v) {
      const E e = static_cast<E>(v);
      return std::string(valid(e));
    });
    return static_cast<E>(value);
  }
  template <SaveEnumType E, class Valid>
  std::vector<E> LoadEnumChecked(std::string_view key, std::vector<E> defaultValue, Valid&& valid) {
    SaveIntList ints = LoadChecked(key, Convert<SaveIntList>(defaultValue), [&](const SaveIntList& v) {
      const auto e = Convert<std::vector<E>>(v);
      return std::string(valid(e));
    });
    return Convert<std::vector<E>>(ints);
  }
  template <SaveEnumType E, class Valid>
  std::deque<E> LoadEnumChecked(std::string_view key, std::deque<E> defaultValue, Valid&& valid) {
    SaveIntQueue ints = LoadChecked(key, Convert<SaveIntQueue>(defaultValue), [&](const SaveIntQueue& v) {
      const auto e = Convert<std::deque<E>>(v);
      return std::string(valid(e));
    });
    return Convert<std::deque<E>>(ints);
  }
  template <SaveEnumType E, class Valid>
  std::map<E, int32_t> LoadEnumChecked(std::string_view key, std::map<E, int32_t> defaultValue,
                                       Valid&& valid) {
    SaveIntMap ints = LoadChecked(key, ToIntMap(defaultValue), [&](const SaveIntMap& v) {
      const auto e = FromIntMap<E>(v);
      return std::string(valid(e));
    });
    return FromIntMap<E>(ints);
  }
  template <SaveEnumType E>
  E LoadEnumChecked(std::string_view key, E defaultValue) {
    return LoadEnumChecked(key, defaultValue, [](const E&) { return std::string(); });
  }
  template <SaveEnumType E>
  std::vector<E> LoadEnumChecked(std::string_view key, std::vector<E> defaultValue) {
    return LoadEnumChecked(key, std::move(defaultValue), [](const std::vector<E>&) { return std::string(); });
  }
  template <SaveEnumType E>
  std::deque<E> LoadEnumChecked(std::string_view key, std::deque<E> defaultValue) {
    return LoadEnumChecked(key, std::move(defaultValue), [](const std::deque<E>&) { return std::string(); });
  }
  template <SaveEnumType E>
  std::map<E, int32_t> LoadEnumChecked(std::string_view key, std::map<E, int32_t> defaultValue) {
    return LoadEnumChecked(key, std::move(defaultValue),
                           [](const std::map<E, int32_t>&) { return std::string(); });
  }

  // --- Untyped access (stores implement these; wrappers and tools use them) ------------------------

  // Refuses (Failed) an empty key and a NaN float (SQLite cannot keep NaN), then writes.
  SaveResult Write(std::string_view key, const SaveValue& value);
  virtual LoadResult Read(std::string_view key, SaveValue& out) = 0;

  // --- Keys and the save as a whole ---------------------------------------------------------------

  // False also when the read fails.
  virtual bool HasKey(std::string_view key) = 0;
  bool KeyExists(std::string_view key) { return HasKey(key); }  // the name the game code uses
  // Ok when the key was absent. Never creates the save file.
  virtual SaveResult DeleteKey(std::string_view key) = 0;
  // True once a value has been written (the first successful Save creates the save).
  virtual bool SaveFileExists() = 0;
  // Removes every key and the file itself; afterwards SaveFileExists() is false and the store is
  // usable again. Refused (Failed) while a batch is open.
  virtual SaveResult DeleteSaveFile() = 0;

  // Copies the committed save aside now, as a file of its own beside it (a new one at each call),
  // and sets `name` to its file name. False (and `error`) when no copy could be made, also for a
  // store that keeps no file: then nothing may be wiped on the strength of it.
  virtual bool CopyAside(std::string& name, std::string& error) {
    (void)name;
    error = "this save keeps no file to copy";
    return false;
  }

  // --- Batches ------------------------------------------------------------------------------------

  virtual void BeginBatch() = 0;
  // Failed when no batch is open, or when the outermost commit fails (nothing applied then).
  virtual SaveResult CommitBatch() = 0;
  // Discards every write of the open batch, at every nesting level. Nothing when no batch is open.
  virtual void CancelBatch() = 0;
  // 0 outside a batch.
  virtual int BatchDepth() const = 0;

  // --- Refusal --------------------------------------------------------------------------------------

  // True when the store will not serve as the save at all (busy past its timeout, written by a newer
  // version, not this game's save, no permission): reads give defaults, every write fails, and the
  // game must not start over it. RefusalReason() says why, naming the file.
  virtual bool IsRefused() const { return false; }
  virtual std::string RefusalReason() const { return {}; }
  // True when the save can be read but not written (a read-only file or folder, or a bad value that
  // could not be backed up): every write fails.
  virtual bool IsReadOnly() const { return false; }

  // --- Reports ------------------------------------------------------------------------------------

  // What the latest failure was; empty until something fails. Not cleared by later successes.
  virtual std::string LastError() const { return lastError_; }
  // Messages for the player or the log, oldest first (e.g. a corrupt save moved aside).
  virtual std::vector<std::string> Notices() const { return notices_; }

 protected:
  // Called by Write once the value has passed its checks.
  virtual SaveResult WriteValue(std::string_view key, const SaveValue& value) = 0;

  // Copies the save aside, once in the store's life (ReportBadValue calls it at each report). Sets
  // `name` to the copy's file name, or leaves it empty when the store keeps no file; false (and
  // `error`) when the copy could not be made.
  virtual bool KeepBackup(std::string& name, std::string& error) {
    (void)name;
    (void)error;
    return true;
  }

  void SetError(std::string message) { lastError_ = std::move(message); }
  // Also logged as a warning.
  void AddNotice(std::string message);

 private:
  void NoteTypeMismatch(std::string_view key, SaveType stored, SaveType wanted);
  static std::string TypeMismatchReason(SaveType stored, SaveType wanted);
  // ReportBadValue for a failed Read (the reason taken from LastError); nothing when refused.
  void ReportReadFailure(std::string_view key);

  template <SaveEnumType E>
  static SaveIntMap ToIntMap(const std::map<E, int32_t>& values) {
    SaveIntMap ints;
    for (const auto& [k, v] : values) {
      ints.emplace_hint(ints.end(), static_cast<int32_t>(k), v);
    }
    return ints;
  }
  template <SaveEnumType E>
  static std::map<E, int32_t> FromIntMap(const SaveIntMap& ints) {
    std::map<E, int32_t> out;
    for (const auto& [k, v] : ints) {
      out.emplace_hint(out.end(), static_cast<E>(k), v);
    }
    return out;
  }

  // Element-wise static_cast between the enum and int forms of a list or queue.
  template <class Out, class In>
  static Out Convert(const In& values) {
    Out out(values.size());
    std::transform(values.begin(), values.end(), out.begin(),
                   [](auto v) { return static_cast<typename Out::value_type>(v); });
    return out;
  }

  std::string lastError_;
  std::vector<std::string> notices_;
  std::vector<std::string> reportedKeys_;  // ReportBadValue tells once per key
};

// Ready checks for LoadChecked.
struct SaveAtLeast {  // "below <min>"
  int32_t min;
  std::string operator()(int32_t value) const;
};
struct SaveInRange {  // "below <min>", "above <max>"
  int32_t min;
  int32_t max;
  std::string operator()(int32_t value) const;
};
// A count from 0 to `capacity`: "below 0", "past the capacity <capacity>".
struct SaveCountUpTo {
  int32_t capacity;
  std::string operator()(int32_t value) const;
};
// A container of at most `capacity` entries: "<n> entries, past the capacity <capacity>".
struct SaveSizeUpTo {
  size_t capacity;
  template <class C>
  std::string operator()(const C& values) const {
    return Check(values.size());
  }
  std::string Check(size_t size) const;
};
// An enumeration whose values run from 0 to `last`: "below 0", "above <last>".
template <SaveEnumType E>
struct SaveEnumUpTo {
  E last;
  std::string operator()(E value) const {
    return SaveInRange{0, static_cast<int32_t>(last)}(static_cast<int32_t>(value));
  }
};
template <SaveEnumType E>
SaveEnumUpTo(E) -> SaveEnumUpTo<E>;  // spelled out: not every compiler deduces an aggregate's arguments

// LoadChecked (LoadEnumChecked for an enumeration) through a store that may be missing (a scene run
// without saving): `defaultValue` when `store` is null.
template <class T, class... Valid>
T LoadSaved(SaveStore* store, std::string_view key, T defaultValue, Valid&&... valid) {
  if (!store) return defaultValue;
  if constexpr (SaveEnumType<T>) {
    return store->LoadEnumChecked(key, std::move(defaultValue), std::forward<Valid>(valid)...);
  } else {
    return store->LoadChecked(key, std::move(defaultValue), std::forward<Valid>(valid)...);
  }
}

}  // namespace engine
