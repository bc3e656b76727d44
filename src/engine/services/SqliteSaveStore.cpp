#include "engine/services/SqliteSaveStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kApplicationId = 0x4B454550;  // "KEEP": marks the file as ours
constexpr int32_t kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 250;

constexpr std::array<const char*, 7> kStatementSql = {
    "SELECT type, value FROM kv WHERE key = ?1",
    "SELECT 1 FROM kv WHERE key = ?1",
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
    "DELETE FROM kv WHERE key = ?1",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

// Resets a cached statement when the operation using it ends, so it holds no lock and no binding.
class StmtScope {
 public:
  explicit StmtScope(sqlite3_stmt* stmt) : stmt_(stmt) {}
  StmtScope(const StmtScope&) = delete;
  StmtScope& operator=(const StmtScope&) = delete;
  ~StmtScope() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  sqlite3_stmt* stmt_;
};

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty view may carry one.
  return sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                           SQLITE_STATIC);
}

void AppendInt(std::string& blob, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    blob.push_back(static_cast<char>((u >> shift) & 0xFFu));
  }
}

int32_t ReadInt(const unsigned char* p) {
  const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(u);
}

int BindValue(sqlite3_stmt* stmt, int index, const SaveValue& value, std::string& scratch) {
  scratch.clear();
  switch (TypeOf(value)) {
    case SaveType::Int:
      return sqlite3_bind_int(stmt, index, std::get<int32_t>(value));
    case SaveType::Bool:
      return sqlite3_bind_int(stmt, index, std::get<bool>(value) ? 1 : 0);
    case SaveType::Float:
      return sqlite3_bind_double(stmt, index, static_cast<double>(std::get<float>(value)));
    case SaveType::String:
      return BindText(stmt, index, std::get<std::string>(value));
    case SaveType::IntList:
      for (int32_t v : std::get<SaveIntList>(value)) {
        AppendInt(scratch, v);
      }
      break;
    case SaveType::IntQueue:
      for (int32_t v : std::get<SaveIntQueue>(value)) {
        AppendInt(scratch, v);
      }
      break;
    case SaveType::IntMap:
      for (const auto& [k, v] : std::get<SaveIntMap>(value)) {
        AppendInt(scratch, k);
        AppendInt(scratch, v);
      }
      break;
  }
  // An empty blob must stay a blob (a null pointer would bind SQL NULL).
  if (scratch.empty()) {
    return sqlite3_bind_zeroblob(stmt, index, 0);
  }
  return sqlite3_bind_blob(stmt, index, scratch.data(), static_cast<int>(scratch.size()), SQLITE_STATIC);
}

// False when the stored column does not fit its tag (a damaged or foreign row).
bool DecodeValue(int64_t tag, sqlite3_stmt* stmt, int col, SaveValue& out) {
  const int storage = sqlite3_column_type(stmt, col);
  switch (static_cast<SaveType>(tag)) {
    case SaveType::Int: {
      if (storage != SQLITE_INTEGER) {
        return false;
      }
      const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        return false;
      }
      out = static_cast<int32_t>(v);
      return true;
    }
    case SaveType::Bool: {
      if (storage != SQLITE_INTEGER) {
        return false;
      }
      const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
      if (v != 0 && v != 1) {
        return false;
      }
      out = v == 1;
      return true;
    }
    case SaveType::Float:
      if (storage != SQLITE_FLOAT) {
        return false;
      }
      out = static_cast<float>(sqlite3_column_double(stmt, col));
      return true;
    case SaveType::String: {
      if (storage != SQLITE_TEXT) {
        return false;
      }
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
      const int bytes = sqlite3_column_bytes(stmt, col);
      out = text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
      return true;
    }
    case SaveType::IntList:
    case SaveType::IntQueue:
    case SaveType::IntMap: {
      if (storage != SQLITE_BLOB) {
        return false;
      }
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, col));
      const auto bytes = static_cast<size_t>(sqlite3_column_bytes(stmt, col));
      const auto type = static_cast<SaveType>(tag);
      if (bytes % (type == SaveType::IntMap ? 8 : 4) != 0) {
        return false;
      }
      if (type == SaveType::IntMap) {
        SaveIntMap map;
        for (size_t i = 0; i < bytes; i += 8) {
          map.emplace_hint(map.end(), ReadInt(p + i), ReadInt(p + i + 4));
        }
        out = std::move(map);
      } else {
        SaveIntList list;
        list.reserve(bytes / 4);
        for (size_t i = 0; i < bytes; i += 4) {
          list.push_back(ReadInt(p + i));
        }
        if (type == SaveType::IntList) {
          out = std::move(list);
        } else {
          out = SaveIntQueue(list.begin(), list.end());
        }
      }
      return true;
    }
  }
  return false;  // unknown tag
}

// Errors that say nothing about the file's content: the file is left where it is.
bool IsTransient(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
    case SQLITE_FULL:
      return true;
    default:
      return false;
  }
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

constexpr std::array<std::string_view, 3> kSiblingSuffixes = {"-wal", "-shm", "-journal"};

// Why `file` cannot be an SQLite database, judged by its first bytes; empty when it may be one (an
// empty file is an empty database). `transient` when it could not be read for a reason other than
// its permissions.
std::string HeaderProblem(const fs::path& file, bool& transient) {
  static constexpr std::string_view kMagic("SQLite format 3\0", 16);
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    const int error = errno;
    transient = error != EACCES && error != EPERM;
    return fmt::format("cannot be opened: {}", std::strerror(error));
  }
  char header[16] = {};
  in.read(header, sizeof header);
  const auto got = static_cast<size_t>(in.gcount());
  if (got == 0 && in.eof()) {
    return {};
  }
  if (std::string_view(header, got) != kMagic) {
    return "file is not a database";
  }
  return {};
}

// Creates `file` (it must not exist yet, and a symlink in its place is not followed) readable and
// writable by the owner only, whatever the umask. Empty on success, else why not.
std::string CreatePrivateFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    return std::strerror(errno);
  }
  std::string error;
  if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    error = std::strerror(errno);
  }
  ::close(fd);
  return error;
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

SqliteSaveStore::SqliteSaveStore(fs::path file) : path_(std::move(file)) {}

SqliteSaveStore::~SqliteSaveStore() {
  CancelBatch();
  CloseDb();
}

fs::path SqliteSaveStore::DefaultSavePath() {
  fs::path leaf = fs::path("keeper") / "save.db";
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / leaf;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / leaf;
  }
  return leaf;
}

fs::path SqliteSaveStore::ResolveSavePath(std::string_view commandLineValue) {
  if (!commandLineValue.empty()) {
    return fs::path(commandLineValue);
  }
  if (const char* env = std::getenv("KEEPER_SAVE"); env && *env) {
    return fs::path(env);
  }
  return DefaultSavePath();
}

// --- Opening -------------------------------------------------------------------------------------

SqliteSaveStore::OpenState SqliteSaveStore::Open(Intent intent) {
  if (db_) {
    return OpenState::Ready;
  }
  if (!unusableReason_.empty()) {
    SetError(unusableReason_);
    return OpenState::Error;
  }
  std::error_code ec;
  const fs::file_status status = fs::status(path_, ec);
  if (status.type() == fs::file_type::none) {
    SetError(fmt::format("cannot reach the save {}: {}", path_.string(), ec.message()));
    return OpenState::Error;
  }
  if (status.type() != fs::file_type::not_found) {
    const OpenState state = OpenExisting();
    if (state != OpenState::NoFile) {
      return state;
    }
  }
  if (intent == Intent::Read) {
    return OpenState::NoFile;
  }
  return CreateNew();
}

SqliteSaveStore::OpenState SqliteSaveStore::OpenExisting() {
  std::error_code ec;
  if (!fs::is_regular_file(path_, ec)) {
    unusableReason_ = fmt::format("The save {} is not a file; progress will not be saved.", path_.string());
    AddNotice(unusableReason_);
    return OpenState::Error;
  }
  bool transient = false;
  bool empty = false;
  // Look at the header before SQLite does: given a -wal beside a file that is not a database, SQLite
  // would reset that WAL, and the evidence must be kept as it was.
  std::string problem = HeaderProblem(path_, transient);
  if (problem.empty()) {
    const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      transient = IsTransient(rc);
      problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    } else {
      sqlite3_extended_result_codes(db_, 1);
      sqlite3_busy_timeout(db_, kBusyTimeoutMs);
      // Closing must not fold the WAL into a file that turns out to be bad.
      sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      problem = CheckExisting(transient, empty);
      sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, problem.empty() ? 0 : 1, nullptr);
    }
  }
  if (problem.empty()) {
    if (Configure(empty)) {
      return OpenState::Ready;
    }
    CloseDb();
    return OpenState::Error;
  }
  if (transient) {
    SetError(fmt::format("cannot open the save {}: {}", path_.string(), problem));
    CloseDb();
    return OpenState::Error;
  }
  SetAside(problem);
  return unusableReason_.empty() ? OpenState::NoFile : OpenState::Error;
}

std::string SqliteSaveStore::CheckExisting(bool& transient, bool& empty) {
  // Runs `sql` and hands its first column of the first row to `read`; the error text on failure.
  auto query = [&](const char* sql, auto&& read) -> std::string {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        read(stmt);
        rc = SQLITE_OK;
      } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
      }
    }
    std::string error = rc == SQLITE_OK ? std::string() : std::string(sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
      transient = IsTransient(rc);
    }
    return error;
  };

  int objects = 0;
  if (auto e = query("SELECT count(*) FROM sqlite_master",
                     [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
      !e.empty()) {
    return e;
  }
  std::string integrity;
  if (auto e = query("PRAGMA quick_check(1)",
                     [&](sqlite3_stmt* s) {
                       const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                       integrity = t ? t : "";
                     });
      !e.empty()) {
    return e;
  }
  if (integrity != "ok") {
    for (char& c : integrity) {
      c = c == '\n' ? ' ' : c;
    }
    return "integrity check failed: " + integrity;
  }

  int32_t applicationId = 0;
  int32_t version = 0;
  query("PRAGMA application_id", [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
  query("PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
  if (applicationId != 0 && applicationId != kApplicationId) {
    return "not a keeper save (another application's)";
  }
  if (version > kSchemaVersion) {
    return fmt::format("written by a newer version of the game (schema {}, this one reads {})", version,
                       kSchemaVersion);
  }
  if (objects == 0) {  // an empty database (e.g. a 0-byte file): Configure adds the table
    empty = true;
    return {};
  }

  std::vector<std::string> columns;
  sqlite3_stmt* info = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(kv)", -1, &info, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(info)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
    columns.emplace_back(name ? name : "");
    rc = SQLITE_OK;
  }
  sqlite3_finalize(info);
  if (rc != SQLITE_DONE) {
    transient = IsTransient(rc);
    return sqlite3_errmsg(db_);
  }
  if (columns != std::vector<std::string>{"key", "type", "value"}) {
    return "not a keeper save (unknown tables)";
  }
  return {};
}

// Journal settings, the table (only for a new or empty file: opening a save never writes to it) and
// the cached statements.
bool SqliteSaveStore::Configure(bool createSchema) {
  std::string setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
  if (createSchema) {
    setup += fmt::format(
        "BEGIN; "
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value BLOB) WITHOUT ROWID; "
        "PRAGMA application_id={}; PRAGMA user_version={}; "
        "COMMIT;",
        kApplicationId, kSchemaVersion);
  }
  if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    SetError(fmt::format("cannot prepare the save {}: {}", path_.string(), DbError()));
    return false;
  }
  for (size_t i = 0; i < kStmtCount; ++i) {
    if (sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr) !=
        SQLITE_OK) {
      SetError(fmt::format("cannot prepare the save {}: {}", path_.string(), DbError()));
      return false;
    }
  }
  return true;
}

SqliteSaveStore::OpenState SqliteSaveStore::CreateNew() {
  std::error_code ec;
  if (path_.has_parent_path()) {
    fs::create_directories(path_.parent_path(), ec);
  }
  if (ec) {
    SetError(fmt::format("cannot create the folder of the save {}: {}", path_.string(), ec.message()));
    return OpenState::Error;
  }
  const int rc = sqlite3_open_v2(path_.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  createdFile_ = true;
  if (rc != SQLITE_OK) {
    SetError(
        fmt::format("cannot create the save {}: {}", path_.string(), db_ ? DbError() : sqlite3_errstr(rc)));
    DiscardCreatedFile();
    return OpenState::Error;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (!Configure(/*createSchema=*/true)) {
    DiscardCreatedFile();
    return OpenState::Error;
  }
  return OpenState::Ready;
}

void SqliteSaveStore::SetAside(const std::string& reason) {
  CloseDb();
  const std::string stamp = TimeStamp();
  std::error_code ec;
  fs::path target = WithSuffix(path_, ".corrupt-" + stamp);
  for (int n = 2; fs::exists(target, ec); ++n) {
    target = WithSuffix(path_, fmt::format(".corrupt-{}-{}", stamp, n));
  }
  fs::rename(path_, target, ec);
  if (ec) {
    unusableReason_ = fmt::format(
        "The save {} cannot be read ({}) and could not be moved aside ({}); progress will not be saved.",
        path_.string(), reason, ec.message());
    AddNotice(unusableReason_);
    return;
  }
  for (std::string_view suffix : kSiblingSuffixes) {
    const fs::path sibling = WithSuffix(path_, suffix);
    if (fs::exists(sibling, ec)) {
      fs::rename(sibling, WithSuffix(target, suffix), ec);
    }
  }
  AddNotice(
      fmt::format("The save {} could not be read ({}); it was moved to {} and the game starts with an "
                  "empty save.",
                  path_.string(), reason, target.string()));
}

bool SqliteSaveStore::KeepBackup(std::string& name, std::string& error) {
  if (!backupName_.empty()) {
    name = backupName_;
    return true;
  }
  std::error_code ec;
  if (!fs::exists(path_, ec)) {
    return true;  // nothing saved yet: nothing to keep
  }
  const std::string stamp = TimeStamp();
  fs::path target = WithSuffix(path_, ".backup-" + stamp);
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
    target = WithSuffix(path_, fmt::format(".backup-{}-{}", stamp, n));
  }
  error = CreatePrivateFile(target);
  if (error.empty()) {
    // A connection of its own reads the committed save, whatever this store's open batch holds.
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(source, kBusyTimeoutMs);
      rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(copy, kBusyTimeoutMs);
      sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
      if (!backup) {
        rc = sqlite3_errcode(copy);
      } else {
        rc = sqlite3_backup_step(backup, -1);
        const int finish = sqlite3_backup_finish(backup);
        rc = rc == SQLITE_DONE ? finish : rc;
      }
    }
    if (rc != SQLITE_OK) {
      error = copy && sqlite3_errcode(copy) != SQLITE_OK ? sqlite3_errmsg(copy)
              : source && sqlite3_errcode(source) != SQLITE_OK ? sqlite3_errmsg(source)
                                                                : sqlite3_errstr(rc);
    }
    sqlite3_close(copy);
    sqlite3_close(source);
  }
  if (!error.empty()) {
    fs::remove(target, ec);
    fs::remove(WithSuffix(target, "-journal"), ec);
    error = fmt::format("{}: {}", target.filename().string(), error);
    // The bad value stays in the save, the only copy of what the player had.
    if (readOnlyReason_.empty()) {
      readOnlyReason_ = fmt::format("no backup of the save {} could be made", path_.string());
    }
    return false;
  }
  backupName_ = target.filename().string();
  name = backupName_;
  return true;
}

void SqliteSaveStore::CloseDb() {
  for (sqlite3_stmt*& stmt : stmts_) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
  inTransaction_ = false;
}

void SqliteSaveStore::DiscardCreatedFile() {
  if (!createdFile_) {
    return;
  }
  createdFile_ = false;
  CloseDb();
  std::error_code ec;
  fs::remove(path_, ec);
  for (std::string_view suffix : kSiblingSuffixes) {
    fs::remove(WithSuffix(path_, suffix), ec);
  }
}

std::string SqliteSaveStore::DbError() const {
  return db_ ? sqlite3_errmsg(db_) : "no database";
}

// --- Values --------------------------------------------------------------------------------------

LoadResult SqliteSaveStore::Read(std::string_view key, SaveValue& out) {
  const OpenState state = Open(Intent::Read);
  if (state == OpenState::NoFile) {
    return LoadResult::Absent;
  }
  if (state == OpenState::Error) {
    return LoadResult::Failed;
  }
  sqlite3_stmt* stmt = stmts_[kSelect];
  StmtScope scope(stmt);
  BindText(stmt, 1, key);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    return LoadResult::Absent;
  }
  if (rc != SQLITE_ROW) {
    SetError(fmt::format("load of '{}' failed: {}", key, DbError()));
    return LoadResult::Failed;
  }
  if (!DecodeValue(sqlite3_column_int64(stmt, 0), stmt, 1, out)) {
    SetError(fmt::format("load of '{}' failed: the stored value is malformed", key));
    return LoadResult::Failed;
  }
  return LoadResult::Value;
}

bool SqliteSaveStore::HasKey(std::string_view key) {
  if (Open(Intent::Read) != OpenState::Ready) {
    return false;
  }
  sqlite3_stmt* stmt = stmts_[kExists];
  StmtScope scope(stmt);
  BindText(stmt, 1, key);
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    SetError(fmt::format("lookup of '{}' failed: {}", key, DbError()));
  }
  return rc == SQLITE_ROW;
}

bool SqliteSaveStore::RefuseWrite(std::string_view what, std::string_view key) {
  if (!unusableReason_.empty()) {
    SetError(fmt::format("{} of '{}' refused: {}", what, key, unusableReason_));
    return true;
  }
  if (!readOnlyReason_.empty()) {
    SetError(fmt::format("{} of '{}' refused: {}", what, key, readOnlyReason_));
    return true;
  }
  return RefuseBrokenBatch(what, key);
}

SaveResult SqliteSaveStore::WriteValue(std::string_view key, const SaveValue& value) {
  if (RefuseWrite("save", key)) {
    return SaveResult::Failed;
  }
  if (Open(Intent::Write) != OpenState::Ready) {
    return SaveResult::Failed;
  }
  if (batchDepth_ > 0 && !inTransaction_ && !BeginTransaction()) {
    return SaveResult::Failed;
  }
  sqlite3_stmt* stmt = stmts_[kUpsert];
  int rc = SQLITE_OK;
  {
    StmtScope scope(stmt);
    BindText(stmt, 1, key);
    sqlite3_bind_int(stmt, 2, static_cast<int>(TypeOf(value)));
    rc = BindValue(stmt, 3, value, scratch_);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
    }
  }
  if (rc != SQLITE_DONE) {
    SetError(fmt::format("save of '{}' failed: {}", key, DbError()));
    CheckTransactionLost();
    if (batchDepth_ == 0) {
      DiscardCreatedFile();
    }
    return SaveResult::Failed;
  }
  if (batchDepth_ == 0) {
    createdFile_ = false;  // committed
  } else {
    batchWrote_ = true;
  }
  return SaveResult::Ok;
}

SaveResult SqliteSaveStore::DeleteKey(std::string_view key) {
  if (RefuseWrite("delete", key)) {
    return SaveResult::Failed;
  }
  const OpenState state = Open(Intent::Read);
  if (state == OpenState::NoFile) {
    return SaveResult::Ok;
  }
  if (state == OpenState::Error) {
    return SaveResult::Failed;
  }
  if (batchDepth_ > 0 && !inTransaction_ && !BeginTransaction()) {
    return SaveResult::Failed;
  }
  sqlite3_stmt* stmt = stmts_[kDelete];
  int rc = SQLITE_OK;
  {
    StmtScope scope(stmt);
    BindText(stmt, 1, key);
    rc = sqlite3_step(stmt);
  }
  if (rc != SQLITE_DONE) {
    SetError(fmt::format("delete of '{}' failed: {}", key, DbError()));
    CheckTransactionLost();
    return SaveResult::Failed;
  }
  return SaveResult::Ok;
}

bool SqliteSaveStore::SaveFileExists() {
  switch (Open(Intent::Read)) {
    case OpenState::Ready:
      return true;
    case OpenState::NoFile:
      return false;
    case OpenState::Error:
      break;
  }
  // Busy or locked: the file is there, it just cannot be read right now.
  std::error_code ec;
  return unusableReason_.empty() && fs::exists(path_, ec);
}

SaveResult SqliteSaveStore::DeleteSaveFile() {
  if (batchDepth_ > 0) {
    SetError("delete of the save refused: a batch is open");
    return SaveResult::Failed;
  }
  if (!unusableReason_.empty()) {
    SetError(unusableReason_);
    return SaveResult::Failed;
  }
  CloseDb();
  createdFile_ = false;
  std::error_code ec;
  fs::remove(path_, ec);
  for (std::string_view suffix : kSiblingSuffixes) {
    if (ec) {
      break;
    }
    fs::remove(WithSuffix(path_, suffix), ec);
  }
  if (ec) {
    SetError(fmt::format("cannot delete the save {}: {}", path_.string(), ec.message()));
    return SaveResult::Failed;
  }
  return SaveResult::Ok;
}

// --- Batches -------------------------------------------------------------------------------------

void SqliteSaveStore::BeginBatch() {
  if (batchDepth_++ == 0) {
    batchBroken_ = false;
    batchWrote_ = false;
  }
}

bool SqliteSaveStore::BeginTransaction() {
  sqlite3_stmt* stmt = stmts_[kBegin];
  StmtScope scope(stmt);
  if (sqlite3_step(stmt) != SQLITE_DONE) {
    SetError(fmt::format("cannot start a batch in the save {}: {}", path_.string(), DbError()));
    return false;
  }
  inTransaction_ = true;
  return true;
}

void SqliteSaveStore::CheckTransactionLost() {
  // Some errors (disk full, I/O) make SQLite roll the whole transaction back: the batch is lost, and
  // later writes must not slip through in autocommit mode.
  if (inTransaction_ && sqlite3_get_autocommit(db_)) {
    inTransaction_ = false;
    batchBroken_ = true;
  }
}

bool SqliteSaveStore::RefuseBrokenBatch(std::string_view what, std::string_view key) {
  if (!batchBroken_) {
    return false;
  }
  SetError(fmt::format("{} of '{}' refused: the batch was rolled back after an error", what, key));
  return true;
}

SaveResult SqliteSaveStore::CommitBatch() {
  if (batchDepth_ == 0) {
    SetError("commit refused: no batch is open");
    return SaveResult::Failed;
  }
  if (--batchDepth_ > 0) {
    return batchBroken_ ? SaveResult::Failed : SaveResult::Ok;
  }
  if (batchBroken_) {
    batchBroken_ = false;
    DiscardCreatedFile();
    SetError("commit failed: the batch was rolled back after an error");
    return SaveResult::Failed;
  }
  if (!inTransaction_) {  // nothing was written
    DiscardCreatedFile();
    return SaveResult::Ok;
  }

  int rc = SQLITE_OK;
  {
    StmtScope scope(stmts_[kCommit]);
    rc = sqlite3_step(stmts_[kCommit]);
  }
  if (rc != SQLITE_DONE) {
    SetError(fmt::format("commit to the save {} failed: {}", path_.string(), DbError()));
    if (!sqlite3_get_autocommit(db_)) {
      StmtScope scope(stmts_[kRollback]);
      sqlite3_step(stmts_[kRollback]);
    }
    inTransaction_ = false;
    DiscardCreatedFile();
    return SaveResult::Failed;
  }
  inTransaction_ = false;
  // A new file whose first batch wrote no value stays unwritten, like MemorySaveStore.
  if (batchWrote_) {
    createdFile_ = false;
  }
  DiscardCreatedFile();
  return SaveResult::Ok;
}

void SqliteSaveStore::CancelBatch() {
  if (batchDepth_ == 0) {
    return;
  }
  batchDepth_ = 0;
  batchBroken_ = false;
  if (inTransaction_) {
    StmtScope scope(stmts_[kRollback]);
    sqlite3_step(stmts_[kRollback]);
    inTransaction_ = false;
  }
  DiscardCreatedFile();
}

}  // namespace engine
