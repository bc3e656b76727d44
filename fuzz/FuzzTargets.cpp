/*
 * Turns raw fuzz bytes into the three kinds of outside input the game reads, then runs the real
 * parsing code on them. Asset and save inputs go through files in one temporary folder per
 * process, while command lines are built in memory. Results are mostly discarded, since the aim is
 * to exercise the readers and not to check values. The folder, the type registry and the initial
 * save file are set up once and reused, so each call replaces the file contents left by the
 * previous one.
 */
#include "FuzzTargets.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/SqliteSaveStore.h"

// keeper-sim's parser (apps/keeper-sim/main.cpp built without its main).
int KeeperSimParseCommandLine(int argc, char** argv);

namespace fs = std::filesystem;

namespace fuzz {
namespace {

// One folder per process for the files an input is written to; removed at exit.
const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "keeper-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("keeper fuzz: mkdtemp");
      std::abort();
    }
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(WorkFolder(), ec);
    });
    return fs::path(pattern);
  }();
  return folder;
}

void WriteFile(const fs::path& file, const uint8_t* data, size_t size) {
  fs::create_directories(file.parent_path());
  // Truncating matters because the same paths are reused: a shorter input must not keep the tail
  // of a longer one.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

engine::TypeRegistry& GameRegistry() {
  // The global registry outlives each input, so the game's types are registered on the first call
  // only.
  static engine::TypeRegistry& registry = []() -> engine::TypeRegistry& {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    RegisterGameTypes(r);
    return r;
  }();
  return registry;
}

// A save's rows from bytes: each row is [type tag][storage][length][length bytes of value], the tag any
// byte (the store knows 1..7), the storage one of SQLite's (integer, real, text, blob, null; taken from
// the value's bytes), at most 16 rows, keys "k0", "k1", ...
struct Row {
  int64_t tag = 0;
  int storage = 0;
  std::string bytes;
};

// Bytes 02 07 03 61 62 give tag 2, storage 7 % 5 = 2 (text) and a claimed length of 3, cut to the
// 2 bytes left: "ab". Fewer than three bytes at the end are ignored, which also keeps size - at -
// 3 from wrapping below zero.
std::vector<Row> SaveRows(const uint8_t* data, size_t size) {
  std::vector<Row> rows;
  size_t at = 0;
  while (at + 3 <= size && rows.size() < 16) {
    Row row;
    // Signed, so byte FF becomes tag -1 and negative tags reach the store too.
    row.tag = static_cast<int8_t>(data[at]);  // NOLINT(bugprone-signed-char-misuse): a signed tag on purpose
    row.storage = data[at + 1] % 5;
    const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
    row.bytes.assign(reinterpret_cast<const char*>(data + at + 3), length);
    rows.push_back(std::move(row));
    at += 3 + length;
  }
  return rows;
}

// Lowest byte first: 01 02 gives 513. Bytes after the eighth are ignored and an empty string gives
// 0. The cast to uint8_t stops a byte of 80 or above from spreading its sign into the higher bits.
int64_t IntOf(const std::string& bytes) {
  uint64_t v = 0;
  for (size_t i = 0; i < bytes.size() && i < 8; ++i)
    v |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
  return static_cast<int64_t>(v);
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Puts the rows into `file`, a save the store made, in place of what it holds.
bool WriteRows(const fs::path& file, const std::vector<Row>& rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it still has to be closed.
    sqlite3_close(db);
    return false;
  }
  // The delete and the inserts share one transaction. If a step fails, COMMIT is skipped and
  // closing the connection rolls back, leaving the earlier rows in place.
  bool ok = Exec(db, "BEGIN; DELETE FROM kv;");
  sqlite3_stmt* stmt = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO kv(key, type, value) VALUES(?, ?, ?)", -1, &stmt, nullptr) ==
                 SQLITE_OK;
  for (size_t i = 0; ok && i < rows.size(); ++i) {
    const Row& r = rows[i];
    const std::string key = "k" + std::to_string(i);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, r.tag);
    const int n = static_cast<int>(r.bytes.size());
    switch (r.storage) {
      case 0:
        sqlite3_bind_int64(stmt, 3, IntOf(r.bytes));
        break;
      case 1: {
        double d = 0;
        // At most 8 bytes are copied, and a shorter value leaves the rest of d zero. SQLite stores
        // a NaN pattern as NULL.
        std::memcpy(&d, r.bytes.data(), std::min<size_t>(r.bytes.size(), sizeof d));
        sqlite3_bind_double(stmt, 3, d);
        break;
      }
      case 2:
        // The explicit length keeps embedded NUL bytes, and the bytes are not checked for valid
        // UTF-8.
        sqlite3_bind_text(stmt, 3, r.bytes.data(), n, SQLITE_TRANSIENT);
        break;
      case 3:
        sqlite3_bind_blob(stmt, 3, r.bytes.data(), n, SQLITE_TRANSIENT);
        break;
      default:
        sqlite3_bind_null(stmt, 3);
        break;
    }
    ok = sqlite3_step(stmt) == SQLITE_DONE;
    // A statement must be reset before it can take the next row's bindings.
    sqlite3_reset(stmt);
  }
  // Must come before sqlite3_close, which refuses to close while a statement is open. A null
  // statement is accepted.
  sqlite3_finalize(stmt);
  ok = ok && Exec(db, "COMMIT;");
  sqlite3_close(db);
  return ok;
}

template <class T>
void LoadAs(engine::SaveStore& store, const std::string& key) {
  T value{};
  (void)store.Load(key, value);
  (void)store.LoadOr(key, T{});
}

}  // namespace

void AssetLoader(const uint8_t* data, size_t size) {
  const fs::path root = WorkFolder() / "assets";
  WriteFile(root / "data" / "Fuzz.json", data, size);
  WriteFile(root / "scenes" / "templates" / "Fuzz.json", data, size);
  WriteFile(root / "scenes" / "Fuzz.json", data, size);
  // Built anew for each input, so nothing the database holds from earlier files carries over.
  engine::AssetDatabase assets(root, GameRegistry());
  engine::Diagnostics d;
  (void)assets.LoadAsset("data/Fuzz.json", d);
  (void)assets.LoadTemplate("scenes/templates/Fuzz.json", d);
  (void)engine::CheckSceneFile(assets, "scenes/Fuzz.json", d);
  (void)d.Format();
}

void SaveValues(const uint8_t* data, size_t size) {
  const fs::path file = WorkFolder() / "save.db";
  // Lets the store create its own file and table once. The store goes out of scope here, before
  // WriteRows opens the file directly.
  static const bool made = [&file] {
    engine::SqliteSaveStore store(file);
    return store.Save("k0", int32_t{1}) == engine::SaveResult::Ok;
  }();
  if (!made) std::abort();
  const std::vector<Row> rows = SaveRows(data, size);
  // An input whose rows SQLite refuses ends here, before the store is opened.
  if (!WriteRows(file, rows)) return;
  engine::SqliteSaveStore store(file);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string key = "k" + std::to_string(i);
    engine::SaveValue value;
    (void)store.Read(key, value);
    (void)store.HasKey(key);
    // Each row is read as every type whatever its tag says, so mismatches between tag, storage and
    // requested type are covered.
    LoadAs<int32_t>(store, key);
    LoadAs<bool>(store, key);
    LoadAs<float>(store, key);
    LoadAs<std::string>(store, key);
    LoadAs<engine::SaveIntList>(store, key);
    LoadAs<engine::SaveIntQueue>(store, key);
    LoadAs<engine::SaveIntMap>(store, key);
  }
  // Written back: a value read must be one the store can write again.
  store.BeginBatch();
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string key = "k" + std::to_string(i);
    engine::SaveValue value;
    if (store.Read(key, value) == engine::LoadResult::Value) (void)store.Write(key, value);
  }
  (void)store.CommitBatch();
  (void)store.Notices();
}

// The program name counts towards the 64 words, leaving room for 63 arguments. "a", newline,
// newline, "b" gives "a", an empty argument and "b", but a separator at the very end adds no empty
// argument.
void CommandLine(const uint8_t* data, size_t size) {
  std::vector<std::string> words{"keeper-sim"};
  std::string word;
  for (size_t i = 0; i < size && words.size() < 64; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\0' || c == '\n') {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty() && words.size() < 64) words.push_back(word);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // The pointers lead into the strings of words, so words must not change from here until the
  // parser returns. The closing null follows the convention for argv and is not counted in argc.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  (void)KeeperSimParseCommandLine(static_cast<int>(words.size()), argv.data());
}

// Names must match exactly; a new target needs a line here to be found.
Target Find(std::string_view name) {
  if (name == "assets") return &AssetLoader;
  if (name == "saves") return &SaveValues;
  if (name == "cli") return &CommandLine;
  return nullptr;
}

}  // namespace fuzz
