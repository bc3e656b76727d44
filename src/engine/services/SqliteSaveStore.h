#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/SaveStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct SqliteDbHeader;

struct SqliteSaveStoreOptions {
  // How long an operation waits for a save another program holds before the store refuses it.
  int busyTimeoutMs = 2000;
  // 0 when this process may access `file` in `mode` (R_OK, W_OK), else the errno saying why not;
  // access(2) when empty. Tests fake a save without permission with it (chmod stops nothing for root).
  std::function<int(const std::filesystem::path& file, int mode)> access;
};

// The save store in one SQLite file: table kv(key TEXT PRIMARY KEY, type INTEGER, value BLOB), one row
// per key, `type` the SaveType tag. Values: int and bool as SQLite integers, float as a real, string as
// text, list and queue as a blob of little-endian int32s, map as a blob of little-endian (key, value)
// int32 pairs in key order. A value whose storage does not match its tag reads as Failed.
//
// The file is opened at the first operation; reads never create it, the first Save does (with its
// folder). WAL journal with synchronous=NORMAL: a commit is atomic and survives a killed process (not
// necessarily a power cut). A batch is one BEGIN IMMEDIATE ... COMMIT transaction, started by the
// batch's first write; a failed commit is rolled back.
//
// Opening an existing file decides what it is, and leaves anything it does not know untouched:
// - Our save (its application id is ours), readable: used. When the file or its folder cannot be
//   written it is read only: a notice says so and every write fails (IsReadOnly).
// - Our save, damaged (PRAGMA integrity_check, or SQLite calls it corrupt): moved aside, never
//   deleted: save.db becomes save.db.corrupt-YYYYMMDD-HHMMSS (local time; -wal/-shm/-journal follow
//   it), a notice says so and the store goes on empty.
// - An empty database (a 0-byte file, or one killed while being made): an empty save.
// - Anything else is refused (IsRefused, RefusalReason) and left as it is: not a database, another
//   application's database, a save of a newer format, no permission to read, a -wal or -shm beside it
//   that is not a file or a -wal that does not belong to it, busy past the timeout (another program
//   holds it), a link to nothing. A refused store fails every read and write: the game must not start.
// A link to a save works on the file it points to. Files this store creates (the save, its journal
// files, backups) are readable and writable by the owner only.
class SqliteSaveStore final : public SaveStore {
 public:
  explicit SqliteSaveStore(std::filesystem::path file, SqliteSaveStoreOptions options = {});
  ~SqliteSaveStore() override;  // discards an uncommitted batch

  // $XDG_DATA_HOME/keeper/save.db (when set and absolute), else $HOME/.local/share/keeper/save.db,
  // else keeper/save.db relative to the working folder.
  static std::filesystem::path DefaultSavePath();
  // The save to use: `commandLineValue` (the --save argument; empty when not given), else $KEEPER_SAVE
  // when set and not empty, else DefaultSavePath().
  static std::filesystem::path ResolveSavePath(std::string_view commandLineValue);

  const std::filesystem::path& Path() const { return path_; }

  // Opens the save now when there is one (never creates it); false when the store refuses it. The
  // game calls it before it starts, so that a refusal stops the start.
  bool Prepare();

  LoadResult Read(std::string_view key, SaveValue& out) override;
  bool HasKey(std::string_view key) override;
  SaveResult DeleteKey(std::string_view key) override;
  bool SaveFileExists() override;
  SaveResult DeleteSaveFile() override;

  void BeginBatch() override;
  SaveResult CommitBatch() override;
  void CancelBatch() override;
  int BatchDepth() const override { return batchDepth_; }

  bool IsRefused() const override { return !refusal_.empty(); }
  std::string RefusalReason() const override { return refusal_; }
  bool IsReadOnly() const override { return !readOnlyReason_.empty(); }
  // A fresh copy each call, made as KeepBackup makes its one (save.db.backup-YYYYMMDD-HHMMSS[-N]);
  // a failure changes nothing else. Nothing saved yet: true with `name` empty.
  bool CopyAside(std::string& name, std::string& error) override;

 protected:
  SaveResult WriteValue(std::string_view key, const SaveValue& value) override;
  // A consistent copy of the committed save through SQLite's online backup, created 0600 beside it:
  // save.db.backup-YYYYMMDD-HHMMSS. When it cannot be made, the store stops writing so the original
  // stays as it is.
  bool KeepBackup(std::string& name, std::string& error) override;

 private:
  // The copy itself, beside the save: `target` set to the file made; false (and `error`, naming the
  // file, which is removed) on failure.
  bool CopyTo(std::filesystem::path& target, std::string& error);

  enum class Intent { Read, Write };
  enum class OpenState { Ready, NoFile, Error };
  enum Stmt { kSelect, kExists, kUpsert, kDelete, kBegin, kCommit, kRollback, kStmtCount };

  // Opens the file when needed. Read intent never creates it (NoFile instead).
  OpenState Open(Intent intent);
  OpenState OpenExisting();
  OpenState CreateNew();
  // Whether the open file can serve as our save: Ready (and `empty` for a database without tables),
  // else what Refuse or SetAside made of it.
  OpenState CheckExisting(const SqliteDbHeader& header, bool& empty);
  // What a failed SQLite call `rc` at opening makes of the file; `ours` when it bears our id.
  OpenState Unusable(int rc, bool ours, const std::string& error);
  bool Configure(bool createSchema, bool readOnly);
  // Moves our damaged save aside (NoFile), or refuses it when it cannot be moved.
  OpenState SetAside(const std::string& reason);
  // The store will not serve: every operation fails from now on.
  OpenState Refuse(const std::string& why);
  void NoteReadOnly(const std::string& why);
  // Removes the -wal and -shm SQLite made while opening a file that turned out unusable.
  void RemoveMadeSiblings();
  void CloseDb();
  // Removes the file this store created when nothing was ever committed to it.
  void DiscardCreatedFile();
  bool BeginTransaction();
  // Called after a failed statement inside a batch: SQLite may have rolled the transaction back.
  void CheckTransactionLost();
  // True (and the error set) when a write must fail: refused, read-only, or a broken batch.
  bool RefuseWrite(std::string_view what, std::string_view key);
  // The batch can no longer commit; writes fail until it ends.
  bool RefuseBrokenBatch(std::string_view what, std::string_view key);
  std::string DbError() const;

  std::filesystem::path path_;
  std::filesystem::path file_;  // path_, or the save a link at path_ points to
  SqliteSaveStoreOptions options_;
  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, kStmtCount> stmts_{};
  std::string scratch_;                              // blob encoding buffer
  std::string refusal_;                              // set when the store refuses: every operation fails
  std::string readOnlyReason_;                       // set when the save can be read but not written
  std::string backupName_;                           // the file name of the backup this store kept
  std::vector<std::filesystem::path> madeSiblings_;  // journal files the open in progress may make
  int batchDepth_ = 0;
  bool inTransaction_ = false;
  bool batchBroken_ = false;
  bool batchWrote_ = false;   // a value was written in the open batch
  bool createdFile_ = false;  // this store created the file and nothing was committed yet
};

}  // namespace engine
