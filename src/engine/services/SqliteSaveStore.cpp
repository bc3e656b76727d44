#include "engine/services/SqliteSaveStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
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

// Configure prepares entry i into stmts_[i], so this order must match the kSelect, kExists, ...
// indices. The upsert replaces the type together with the value, so a key can change type. BEGIN
// IMMEDIATE takes the write lock at once, so a competing writer shows up at the start of a batch
// and not halfway through it.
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
    // Without the reset, the next bind on this cached statement would fail with SQLITE_MISUSE.
    // Clearing the bindings also drops pointers into caller memory, which were bound without a
    // copy.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  sqlite3_stmt* stmt_;
};

// SQLITE_STATIC means SQLite does not copy the text, so it must outlive the step. The explicit
// length lets a view without a terminator be bound.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty view may carry one.
  return sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                           SQLITE_STATIC);
}

// Appends four bytes, lowest first, whatever the byte order of the machine: 258 becomes 02 01 00
// 00. The shifts work on the unsigned form, so -1 simply gives FF FF FF FF.
void AppendInt(std::string& blob, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    blob.push_back(static_cast<char>((u >> shift) & 0xFFu));
  }
}

// Inverse of AppendInt; the caller guarantees four readable bytes. 02 01 00 00 gives 2 | (1 << 8)
// = 258.
int32_t ReadInt(const unsigned char* p) {
  const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(u);
}

// Returns the SQLite result code of the bind. Containers are packed into `scratch`, four bytes per
// element or eight per map entry (key, then value). Both `value` and `scratch` are bound without a
// copy and must stay unchanged until the statement has been stepped and reset.
int BindValue(sqlite3_stmt* stmt, int index, const SaveValue& value, std::string& scratch) {
  scratch.clear();
  switch (TypeOf(value)) {
    case SaveType::Int:
      return sqlite3_bind_int(stmt, index, std::get<int32_t>(value));
    case SaveType::Bool:
      return sqlite3_bind_int(stmt, index, std::get<bool>(value) ? 1 : 0);
    case SaveType::Float:
      // Widening a float to double is exact, so DecodeValue gets the same float back.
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
  // Ask for the storage class before reading the column: the text and blob accessors may convert
  // the value, after which the reported type is no longer defined.
  const int storage = sqlite3_column_type(stmt, col);
  switch (static_cast<SaveType>(tag)) {
    case SaveType::Int: {
      if (storage != SQLITE_INTEGER) {
        return false;
      }
      const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
      // Checked in 64 bits before narrowing, so 2147483648 is refused instead of turning into a
      // negative number.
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
      // Taken after sqlite3_column_text, so it is the length of that same UTF-8 text. Using it
      // instead of the terminator keeps zero bytes inside a string.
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
      // May be null for a zero-length blob. The loops below then run zero times and the result is
      // an empty container.
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, col));
      const auto bytes = static_cast<size_t>(sqlite3_column_bytes(stmt, col));
      const auto type = static_cast<SaveType>(tag);
      // The length must be a whole number of entries: 12 bytes make three list elements but are
      // refused for a map, where 12 % 8 = 4.
      if (bytes % (type == SaveType::IntMap ? 8 : 4) != 0) {
        return false;
      }
      if (type == SaveType::IntMap) {
        SaveIntMap map;
        for (size_t i = 0; i < bytes; i += 8) {
          // Maps are written in key order, so the end is the right hint and each insert is cheap.
          // Unsorted keys would still land in the right place, only more slowly.
          map.emplace_hint(map.end(), ReadInt(p + i), ReadInt(p + i + 4));
        }
        out = std::move(map);
      } else {
        // Lists and queues share one byte layout; only the tag decides which of the two is
        // returned.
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

// What an SQLite error says about the file: damage (the file itself is bad), busy (someone else holds
// it), or anything else (permissions, I/O, memory: the file may be fine).
enum class ErrorKind { Damage, Busy, Other };

ErrorKind KindOf(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return ErrorKind::Damage;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ErrorKind::Busy;
    default:
      return ErrorKind::Other;
  }
}

// Appends to the whole file name and does not replace the extension: save.db with "-wal" gives
// save.db-wal.
fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

// Files SQLite keeps beside a database and finds by name. They must be moved or deleted along with
// it, or they would be paired with the next database of the same name.
constexpr std::array<std::string_view, 3> kSiblingSuffixes = {"-wal", "-shm", "-journal"};

uint32_t BigEndian32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// The first `size` bytes of `file` (fewer when it is shorter); false with errno set when it cannot be
// read.
bool ReadHead(const fs::path& file, size_t size, std::string& out) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  out.assign(size, '\0');
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, out.data() + got, size - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    if (n == 0) {
      break;
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return true;
}

}  // namespace

// The database header's fields this store looks at before SQLite opens the file.
struct SqliteDbHeader {
  bool empty = false;     // a 0-byte file
  bool database = false;  // starts as an SQLite database does
  uint32_t pageSize = 0;
  uint32_t applicationId = 0;
};

namespace {

SqliteDbHeader ParseHeader(const std::string& head) {
  static constexpr std::string_view kMagic("SQLite format 3\0", 16);
  SqliteDbHeader header;
  header.empty = head.empty();
  if (head.size() < 100 || std::string_view(head).substr(0, kMagic.size()) != kMagic) {
    return header;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  header.database = true;
  header.pageSize = (static_cast<uint32_t>(p[16]) << 8) | p[17];
  if (header.pageSize == 1) {
    header.pageSize = 65536;
  }
  header.applicationId = BigEndian32(p + 68);
  return header;
}

// Empty when the write-ahead log `wal` can belong to a database of `pageSize` bytes a page (or holds
// no frame), else why not. SQLite would quietly drop a log that does not fit, and with it whatever
// it holds.
std::string WalProblem(const fs::path& wal, uint32_t pageSize) {
  std::string head;
  if (!ReadHead(wal, 32, head)) {
    return fmt::format("cannot be read: {}", std::strerror(errno));
  }
  if (head.size() < 32) {
    return {};  // no frame can follow a header that was never completed
  }
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  const uint32_t magic = BigEndian32(p);
  if (magic != 0x377f0682u && magic != 0x377f0683u) {
    return "it is not a journal of a save";
  }
  // The header's checksum over its first 24 bytes, words read in the order the magic names.
  const bool bigEndian = (magic & 1u) != 0;
  uint32_t s0 = 0;
  uint32_t s1 = 0;
  for (int i = 0; i < 24; i += 8) {
    auto word = [&](int at) {
      return bigEndian
                 ? BigEndian32(p + at)
                 : static_cast<uint32_t>(p[at]) | (static_cast<uint32_t>(p[at + 1]) << 8) |
                       (static_cast<uint32_t>(p[at + 2]) << 16) | (static_cast<uint32_t>(p[at + 3]) << 24);
    };
    s0 += word(i) + s1;
    s1 += word(i + 4) + s0;
  }
  if (BigEndian32(p + 4) != 3007000u || s0 != BigEndian32(p + 24) || s1 != BigEndian32(p + 28)) {
    return "its header is damaged";
  }
  if (BigEndian32(p + 8) != pageSize) {
    return fmt::format("its pages are {} bytes, the save's {}", BigEndian32(p + 8), pageSize);
  }
  return {};
}

// Opens `file` for reading only. A save whose folder cannot be written has no room for the index a
// write-ahead log needs: it is then read as an unchanging file.
int OpenReadOnly(const fs::path& file, sqlite3** db) {
  int rc = sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    // The open is lazy: only a read shows whether the log can be used.
    rc = sqlite3_exec(*db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK || KindOf(rc) != ErrorKind::Other) {
      return rc;
    }
  }
  sqlite3_close(*db);
  *db = nullptr;
  char* uri = sqlite3_mprintf("file:%s?immutable=1", file.c_str());
  // A path's '?' and '#' would end the name in a URI: such a save is read through the first try only.
  if (file.string().find_first_of("?#%") != std::string::npos) {
    sqlite3_free(uri);
    return rc;
  }
  rc = sqlite3_open_v2(uri, db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  sqlite3_free(uri);
  return rc;
}

int DefaultAccess(const fs::path& file, int mode) {
  return ::access(file.c_str(), mode) == 0 ? 0 : errno;
}

// Creates `file` (it must not exist yet, and a symlink in its place is not followed) readable and
// writable by the owner only, whatever the umask. Empty on success, else why not.
std::string CreatePrivateFile(const fs::path& file) {
  const int fd =
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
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

// Local time to the second, 15 characters long. Two calls within one second return the same text;
// SetAside copes with that.
std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

SqliteSaveStore::SqliteSaveStore(fs::path file, SqliteSaveStoreOptions options)
    : path_(std::move(file)), file_(path_), options_(std::move(options)) {
  if (!options_.access) {
    options_.access = DefaultAccess;
  }
}

// An uncommitted batch is discarded. The cancel comes first because its rollback needs the cached
// statements that CloseDb finalizes.
SqliteSaveStore::~SqliteSaveStore() {
  CancelBatch();
  CloseDb();
}

// XDG_DATA_HOME counts only when it is an absolute path: /data gives /data/keeper/save.db. Next
// comes HOME with .local/share, and without either the path is relative to the working directory.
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

// The command line wins over KEEPER_SAVE, which wins over the default. An empty value counts as
// not given.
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

bool SqliteSaveStore::Prepare() {
  if (Open(Intent::Read) == OpenState::Ready) {
    return true;
  }
  return refusal_.empty();
}

SqliteSaveStore::OpenState SqliteSaveStore::Open(Intent intent) {
  if (db_) {
    return OpenState::Ready;
  }
  if (!refusal_.empty()) {
    SetError(refusal_);
    return OpenState::Error;
  }
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(path_, ec);
  const fs::file_status status = fs::status(path_, ec);
  if (status.type() == fs::file_type::none) {
    return Refuse(fmt::format("it cannot be reached ({})", ec.message()));
  }
  if (status.type() == fs::file_type::not_found) {
    if (link.type() == fs::file_type::symlink) {
      // Creating the link's target would write a file wherever the link points.
      return Refuse(
          fmt::format("it is a link to {}, which does not exist", fs::read_symlink(path_, ec).string()));
    }
    if (intent == Intent::Read || !readOnlyReason_.empty()) {
      return OpenState::NoFile;
    }
    return CreateNew();
  }
  // A link to a save works on the save it points to: its journal, backups and a copy moved aside are
  // made beside that file.
  file_ = link.type() == fs::file_type::symlink ? fs::canonical(path_, ec) : path_;
  if (ec) {
    return Refuse(fmt::format("the link cannot be followed ({})", ec.message()));
  }
  return OpenExisting();
}

void SqliteSaveStore::RemoveMadeSiblings() {
  std::error_code ec;
  for (const fs::path& sibling : madeSiblings_) {
    // Only an empty log: one with frames came from elsewhere after all.
    if (sibling.string().ends_with("-shm") || fs::file_size(sibling, ec) == 0) {
      fs::remove(sibling, ec);
    }
  }
  madeSiblings_.clear();
}

SqliteSaveStore::OpenState SqliteSaveStore::Refuse(const std::string& why) {
  CloseDb();
  RemoveMadeSiblings();
  if (batchDepth_ > 0) {
    batchBroken_ = true;  // whatever the batch wrote is gone with the connection
  }
  refusal_ = fmt::format("The save {} cannot be used: {}. It was left as it is.", path_.string(), why);
  SetError(refusal_);
  return OpenState::Error;
}

SqliteSaveStore::OpenState SqliteSaveStore::OpenExisting() {
  std::error_code ec;
  if (!fs::is_regular_file(file_, ec)) {
    return Refuse("it is not a file");
  }
  for (std::string_view suffix : kSiblingSuffixes) {
    const fs::path sibling = WithSuffix(file_, suffix);
    const fs::file_type type = fs::symlink_status(sibling, ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular) {
      return Refuse(fmt::format("{} beside it is not a file", sibling.filename().string()));
    }
  }
  if (const int error = options_.access(file_, R_OK); error != 0) {
    return Refuse(fmt::format("it cannot be read ({})", std::strerror(error)));
  }
  std::string head;
  if (!ReadHead(file_, 100, head)) {
    return Refuse(fmt::format("it cannot be read ({})", std::strerror(errno)));
  }
  const SqliteDbHeader header = ParseHeader(head);
  if (!header.empty && !header.database) {
    return Refuse("it is not a save of this game (not a database)");
  }
  if (header.database) {
    // Before SQLite sees the log: SQLite would drop one that does not fit.
    const fs::path wal = WithSuffix(file_, "-wal");
    if (fs::exists(wal, ec)) {
      if (std::string problem = WalProblem(wal, header.pageSize); !problem.empty()) {
        return Refuse(
            fmt::format("its journal {} does not belong to it ({})", wal.filename().string(), problem));
      }
    }
  }
  // Writable needs the file and its folder (the journal lives beside it).
  const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  int writeError = options_.access(file_, W_OK);
  if (writeError == 0) {
    writeError = options_.access(folder, W_OK);
  }
  const bool readOnly = writeError != 0;

  if (header.empty) {
    if (readOnly) {  // nothing to read, and no way to write
      NoteReadOnly(std::strerror(writeError));
      return OpenState::NoFile;
    }
  }

  // SQLite makes a -wal and -shm for a save in WAL mode as it opens it; a file refused or moved aside
  // must not keep them.
  madeSiblings_.clear();
  for (std::string_view suffix : {std::string_view("-wal"), std::string_view("-shm")}) {
    if (!fs::exists(WithSuffix(file_, suffix), ec)) {
      madeSiblings_.push_back(WithSuffix(file_, suffix));
    }
  }
  int rc = readOnly
               ? OpenReadOnly(file_, &db_)
               : sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return Unusable(rc, header.applicationId == static_cast<uint32_t>(kApplicationId), error);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
  // Closing must not fold the WAL into a file that turns out to be bad.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  bool empty = false;
  const OpenState checked = CheckExisting(header, empty);
  if (checked != OpenState::Ready) {
    return checked;
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  madeSiblings_.clear();
  if (readOnly) {
    if (empty) {
      CloseDb();
      NoteReadOnly(std::strerror(writeError));
      return OpenState::NoFile;
    }
    NoteReadOnly(std::strerror(writeError));
  }
  if (!Configure(empty, readOnly)) {
    CloseDb();
    return Refuse(fmt::format("it cannot be prepared ({})", LastError()));
  }
  return OpenState::Ready;
}

void SqliteSaveStore::NoteReadOnly(const std::string& why) {
  if (!readOnlyReason_.empty()) {
    return;
  }
  readOnlyReason_ = fmt::format("the save {} cannot be written ({})", path_.string(), why);
  AddNotice("Your save can be read but not written: progress will not be kept");
}

SqliteSaveStore::OpenState SqliteSaveStore::Unusable(int rc, bool ours, const std::string& error) {
  switch (KindOf(rc)) {
    case ErrorKind::Busy:
      madeSiblings_.clear();  // the other program may be using them
      return Refuse(fmt::format("another program holds it ({}); close that program and start again", error));
    case ErrorKind::Damage:
      if (ours) {
        return SetAside(error);
      }
      return Refuse(fmt::format("it is not a save of this game ({})", error));
    case ErrorKind::Other:
      break;
  }
  return Refuse(fmt::format("it cannot be read ({})", error));
}

SqliteSaveStore::OpenState SqliteSaveStore::CheckExisting(const SqliteDbHeader& header, bool& empty) {
  // Runs `sql` and hands each row to `read`; the result code.
  auto query = [&](const char* sql, auto&& read) -> int {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      read(stmt);
      rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };
  // The header as SQLite reads it (the log may hold a newer first page than the file).
  int32_t applicationId = 0;
  int32_t version = 0;
  int rc = query("PRAGMA application_id", [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
  if (rc == SQLITE_OK) {
    rc = query("PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
  }
  const bool ours =
      applicationId == kApplicationId || header.applicationId == static_cast<uint32_t>(kApplicationId);
  if (rc != SQLITE_OK) {
    return Unusable(rc, ours, DbError());
  }
  if (applicationId != 0 && applicationId != kApplicationId) {
    return Refuse("it is not a save of this game (another application's database)");
  }
  if (version > kSchemaVersion) {
    return Refuse(fmt::format("it was written by a newer version of the game (format {}, this one reads {})",
                              version, kSchemaVersion));
  }

  std::string integrity;
  rc = query("PRAGMA integrity_check(20)", [&](sqlite3_stmt* s) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    integrity += integrity.empty() ? "" : "; ";
    integrity += t ? t : "";
  });
  if (rc != SQLITE_OK) {
    return Unusable(rc, ours, DbError());
  }
  if (integrity != "ok") {
    for (char& c : integrity) {
      c = c == '\n' ? ' ' : c;
    }
    if (!ours) {
      return Refuse(fmt::format("it is not a save of this game, and damaged ({})", integrity));
    }
    return SetAside("integrity check failed: " + integrity);
  }

  int objects = 0;
  std::vector<std::string> columns;
  rc = query("SELECT count(*) FROM sqlite_master",
             [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
  if (rc == SQLITE_OK) {
    rc = query("PRAGMA table_info(kv)", [&](sqlite3_stmt* s) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      columns.emplace_back(name ? name : "");
    });
  }
  if (rc != SQLITE_OK) {
    return Unusable(rc, ours, DbError());
  }
  if (objects == 0 && version == 0) {
    // An empty database (a 0-byte file, or one killed while it was being made): Configure adds the
    // table.
    empty = true;
    return OpenState::Ready;
  }
  if (!ours) {
    return Refuse("it is not a save of this game (unknown tables)");
  }
  if (columns != std::vector<std::string>{"key", "type", "value"}) {
    return SetAside("its table is not a save's");
  }
  return OpenState::Ready;
}

// Journal settings, the table (only for a new or empty file: opening a save never writes to it) and
// the cached statements. A read-only save gets the statements only.
bool SqliteSaveStore::Configure(bool createSchema, bool readOnly) {
  std::string setup = readOnly ? "" : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
  if (createSchema && !readOnly) {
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
  file_ = path_;
  if (path_.has_parent_path()) {
    fs::create_directories(path_.parent_path(), ec);
  }
  if (ec) {
    SetError(fmt::format("cannot create the folder of the save {}: {}", path_.string(), ec.message()));
    return OpenState::Error;
  }
  // The file is made here, owner-only, and SQLite gives its journal files the same permissions.
  if (std::string error = CreatePrivateFile(path_); !error.empty()) {
    SetError(fmt::format("cannot create the save {}: {}", path_.string(), error));
    return OpenState::Error;
  }
  createdFile_ = true;
  const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    SetError(
        fmt::format("cannot create the save {}: {}", path_.string(), db_ ? DbError() : sqlite3_errstr(rc)));
    DiscardCreatedFile();
    return OpenState::Error;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
  if (!Configure(/*createSchema=*/true, /*readOnly=*/false)) {
    DiscardCreatedFile();
    return OpenState::Error;
  }
  return OpenState::Ready;
}

SqliteSaveStore::OpenState SqliteSaveStore::SetAside(const std::string& reason) {
  CloseDb();
  RemoveMadeSiblings();
  const std::string stamp = TimeStamp();
  std::error_code ec;
  fs::path target = WithSuffix(file_, ".corrupt-" + stamp);
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
    target = WithSuffix(file_, fmt::format(".corrupt-{}-{}", stamp, n));
  }
  fs::rename(file_, target, ec);
  if (ec) {
    return Refuse(fmt::format("it is damaged ({}) and could not be moved aside ({})", reason, ec.message()));
  }
  for (std::string_view suffix : kSiblingSuffixes) {
    const fs::path sibling = WithSuffix(file_, suffix);
    if (fs::exists(sibling, ec)) {
      fs::rename(sibling, WithSuffix(target, suffix), ec);
    }
  }
  AddNotice(
      fmt::format("The save {} could not be read ({}); it was moved to {} and the game starts with an "
                  "empty save.",
                  path_.string(), reason, target.string()));
  return OpenState::NoFile;
}

bool SqliteSaveStore::KeepBackup(std::string& name, std::string& error) {
  if (!backupName_.empty()) {
    name = backupName_;
    return true;
  }
  std::error_code ec;
  if (!fs::exists(file_, ec) || !readOnlyReason_.empty()) {
    return true;  // nothing saved yet, or nothing will be written over the save: nothing to keep
  }
  fs::path target;
  if (!CopyTo(target, error)) {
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

bool SqliteSaveStore::CopyAside(std::string& name, std::string& error) {
  name.clear();
  if (!refusal_.empty()) {
    error = refusal_;
    return false;
  }
  std::error_code ec;
  if (!fs::exists(file_, ec)) return true;  // nothing saved yet: nothing to keep
  fs::path target;
  if (!CopyTo(target, error)) return false;
  name = target.filename().string();
  return true;
}

bool SqliteSaveStore::CopyTo(fs::path& target, std::string& error) {
  std::error_code ec;
  const std::string stamp = TimeStamp();
  target = WithSuffix(file_, ".backup-" + stamp);
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
    target = WithSuffix(file_, fmt::format(".backup-{}-{}", stamp, n));
  }
  error = CreatePrivateFile(target);
  if (error.empty()) {
    // A connection of its own reads the committed save, whatever this store's open batch holds.
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    int rc = OpenReadOnly(file_, &source);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(source, options_.busyTimeoutMs);
      rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(copy, options_.busyTimeoutMs);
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
      error = copy && sqlite3_errcode(copy) != SQLITE_OK       ? sqlite3_errmsg(copy)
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
    return false;
  }
  return true;
}

// Statements go first, because sqlite3_close refuses to close while one is left. Null handles are
// accepted, so calling this twice does no harm.
void SqliteSaveStore::CloseDb() {
  for (sqlite3_stmt*& stmt : stmts_) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
  inTransaction_ = false;
}

// Does nothing unless this store created the file and has committed no value to it, so callers
// need not check. It also closes the connection, so no StmtScope may be alive here.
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
  int rc = SQLITE_OK;
  bool decoded = false;
  {
    sqlite3_stmt* stmt = stmts_[kSelect];
    StmtScope scope(stmt);
    BindText(stmt, 1, key);
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      decoded = DecodeValue(sqlite3_column_int64(stmt, 0), stmt, 1, out);
    }
  }
  if (rc == SQLITE_DONE) {
    return LoadResult::Absent;
  }
  if (rc != SQLITE_ROW) {
    const std::string error = DbError();
    if (KindOf(rc) == ErrorKind::Busy) {
      // Not a bad value: the save cannot be read now. Going on with defaults would overwrite it.
      Refuse(fmt::format("another program holds it ({}); close that program and start again", error));
      AddNotice(refusal_);  // in the middle of play: the player hears that nothing more is saved
      return LoadResult::Failed;
    }
    SetError(fmt::format("load of '{}' failed: {}", key, error));
    return LoadResult::Failed;
  }
  if (!decoded) {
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
  // A failed lookup also returns false; LastError tells it apart from an absent key.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    SetError(fmt::format("lookup of '{}' failed: {}", key, DbError()));
  }
  return rc == SQLITE_ROW;
}

bool SqliteSaveStore::RefuseWrite(std::string_view what, std::string_view key) {
  if (!refusal_.empty()) {
    SetError(fmt::format("{} of '{}' refused: {}", what, key, refusal_));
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
  return fs::exists(path_, ec);  // refused or busy: the file is there, it just cannot be used
}

SaveResult SqliteSaveStore::DeleteSaveFile() {
  if (batchDepth_ > 0) {
    SetError("delete of the save refused: a batch is open");
    return SaveResult::Failed;
  }
  if (!refusal_.empty()) {
    SetError(refusal_);
    return SaveResult::Failed;
  }
  if (!readOnlyReason_.empty()) {
    SetError(fmt::format("delete of the save refused: {}", readOnlyReason_));
    return SaveResult::Failed;
  }
  CloseDb();
  createdFile_ = false;
  std::error_code ec;
  // A linked save goes with its link: the next save is a file of its own where the link was.
  const fs::path file = fs::is_symlink(path_, ec) ? fs::canonical(path_, ec) : path_;
  for (std::string_view suffix : kSiblingSuffixes) {
    if (ec) {
      break;
    }
    fs::remove(WithSuffix(file, suffix), ec);
  }
  if (!ec) {
    fs::remove(file, ec);
  }
  if (!ec && file != path_) {
    fs::remove(path_, ec);
  }
  if (ec) {
    SetError(fmt::format("cannot delete the save {}: {}", path_.string(), ec.message()));
    return SaveResult::Failed;
  }
  return SaveResult::Ok;
}

// --- Batches -------------------------------------------------------------------------------------

void SqliteSaveStore::BeginBatch() {
  // Only counts. The flags are reset at the outermost level alone, so a nested batch cannot hide
  // that the outer one is broken.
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

// Called before WriteValue and DeleteKey touch the database. The refusal lasts until the outermost
// commit or a cancel.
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
    return batchBroken_ || !refusal_.empty() ? SaveResult::Failed : SaveResult::Ok;
  }
  if (!refusal_.empty()) {
    batchBroken_ = false;
    SetError(fmt::format("commit refused: {}", refusal_));
    return SaveResult::Failed;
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
  // Drops every level at once, so a later CommitBatch from an outer level finds no batch and
  // returns Failed.
  batchDepth_ = 0;
  batchBroken_ = false;
  // False for a batch that SQLite already rolled back, or one that wrote nothing.
  if (inTransaction_) {
    StmtScope scope(stmts_[kRollback]);
    sqlite3_step(stmts_[kRollback]);
    inTransaction_ = false;
  }
  DiscardCreatedFile();
}

}  // namespace engine
