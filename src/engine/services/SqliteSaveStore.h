#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/services/SaveStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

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
// A file that cannot be used as a save (not a database, corrupt, fails the integrity check, another
// schema, another application's, a newer schema version) is moved aside, never deleted: save.db becomes
// save.db.corrupt-YYYYMMDD-HHMMSS (local time; -wal/-shm/-journal siblings follow it), a notice says so
// and the store goes on empty. When it cannot even be moved, the store refuses every operation.
// A locked or busy file is not corrupt: the operation fails and the next one tries again.
class SqliteSaveStore final : public SaveStore {
 public:
  explicit SqliteSaveStore(std::filesystem::path file);
  ~SqliteSaveStore() override;  // discards an uncommitted batch

  // $XDG_DATA_HOME/keeper/save.db (when set and absolute), else $HOME/.local/share/keeper/save.db,
  // else keeper/save.db relative to the working folder.
  static std::filesystem::path DefaultSavePath();
  // The save to use: `commandLineValue` (the --save argument; empty when not given), else $KEEPER_SAVE
  // when set and not empty, else DefaultSavePath().
  static std::filesystem::path ResolveSavePath(std::string_view commandLineValue);

  const std::filesystem::path& Path() const { return path_; }

  LoadResult Read(std::string_view key, SaveValue& out) override;
  bool HasKey(std::string_view key) override;
  SaveResult DeleteKey(std::string_view key) override;
  bool SaveFileExists() override;
  SaveResult DeleteSaveFile() override;

  void BeginBatch() override;
  SaveResult CommitBatch() override;
  void CancelBatch() override;
  int BatchDepth() const override { return batchDepth_; }

  bool IsRefused() const override { return !unusableReason_.empty(); }
  std::string RefusalReason() const override { return unusableReason_; }
  bool IsReadOnly() const override { return !readOnlyReason_.empty(); }

 protected:
  SaveResult WriteValue(std::string_view key, const SaveValue& value) override;
  // A consistent copy of the committed save through SQLite's online backup, created 0600 beside it:
  // save.db.backup-YYYYMMDD-HHMMSS. When it cannot be made, the store stops writing so the original
  // stays as it is.
  bool KeepBackup(std::string& name, std::string& error) override;

 private:
  enum class Intent { Read, Write };
  enum class OpenState { Ready, NoFile, Error };
  enum Stmt { kSelect, kExists, kUpsert, kDelete, kBegin, kCommit, kRollback, kStmtCount };

  // Opens the file when needed. Read intent never creates it (NoFile instead).
  OpenState Open(Intent intent);
  OpenState OpenExisting();
  OpenState CreateNew();
  // Why the open file cannot serve as our save; empty when it can. Sets `transient` for errors that
  // say nothing about the file (busy, out of memory, I/O), `empty` for a database without tables.
  std::string CheckExisting(bool& transient, bool& empty);
  bool Configure(bool createSchema);
  void SetAside(const std::string& reason);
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
  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, kStmtCount> stmts_{};
  std::string scratch_;         // blob encoding buffer
  std::string unusableReason_;  // set when the store refuses: every operation fails
  std::string readOnlyReason_;  // set when the save can be read but not written
  std::string backupName_;      // the file name of the backup this store kept
  int batchDepth_ = 0;
  bool inTransaction_ = false;
  bool batchBroken_ = false;
  bool batchWrote_ = false;   // a value was written in the open batch
  bool createdFile_ = false;  // this store created the file and nothing was committed yet
};

}  // namespace engine
