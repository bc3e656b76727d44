#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/services/MemorySaveStore.h"
#include "engine/services/SaveStore.h"

namespace engine {

// For tests that inject failures: forwards to another store (by default one it owns in memory) and
// fails the writes or loads of chosen keys, every write, or the next outermost commit, or plays a
// refused or read-only save. An injected failure does not reach the inner store at all.
class FailingSaveStore final : public SaveStore {
 public:
  FailingSaveStore();
  // `inner` must outlive this store.
  explicit FailingSaveStore(SaveStore& inner);

  // Save and DeleteKey of `key` fail.
  void FailSavesOf(std::string key) { failingSaves_.insert(std::move(key)); }
  // Load (and Read) of `key` fail; HasKey still tells the truth.
  void FailLoadsOf(std::string key) { failingLoads_.insert(std::move(key)); }
  // Every Save and DeleteKey fails (a full disk).
  void FailAllSaves(bool fail) { failAllSaves_ = fail; }
  // The next outermost CommitBatch fails: the inner batch is cancelled, nothing is applied.
  void FailNextCommit() { failNextCommit_ = true; }
  // The store refuses to serve (as a save with no permission, busy past its timeout, or not ours):
  // every read fails, every write fails, IsRefused() is true. Empty `reason` lifts it.
  void Refuse(std::string reason) { refusal_ = std::move(reason); }
  // Reads work, every write fails, IsReadOnly() is true.
  void MakeReadOnly(bool readOnly) { readOnly_ = readOnly; }
  void ClearFailures();

  SaveStore& Inner() { return *inner_; }

  LoadResult Read(std::string_view key, SaveValue& out) override;
  bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
  SaveResult DeleteKey(std::string_view key) override;
  bool SaveFileExists() override { return inner_->SaveFileExists(); }
  SaveResult DeleteSaveFile() override { return Forward(inner_->DeleteSaveFile()); }

  void BeginBatch() override { inner_->BeginBatch(); }
  SaveResult CommitBatch() override;
  void CancelBatch() override { inner_->CancelBatch(); }
  int BatchDepth() const override { return inner_->BatchDepth(); }

  bool IsRefused() const override { return !refusal_.empty() || inner_->IsRefused(); }
  std::string RefusalReason() const override { return refusal_.empty() ? inner_->RefusalReason() : refusal_; }
  bool IsReadOnly() const override { return readOnly_ || inner_->IsReadOnly(); }

  // Reported (and backed up) by the inner store, whose Notices() these are.
  void ReportBadValue(std::string_view key, std::string_view reason) override {
    inner_->ReportBadValue(key, reason);
  }
  std::vector<std::string> Notices() const override { return inner_->Notices(); }

 protected:
  SaveResult WriteValue(std::string_view key, const SaveValue& value) override;

 private:
  bool SaveFails(std::string_view key) const;
  // Sets the error and returns true when a write of `key` is to fail.
  bool RefuseWrite(std::string_view what, std::string_view key);
  SaveResult Forward(SaveResult result);
  LoadResult Forward(LoadResult result);

  std::unique_ptr<MemorySaveStore> owned_;
  SaveStore* inner_ = nullptr;
  std::set<std::string, std::less<>> failingSaves_;
  std::set<std::string, std::less<>> failingLoads_;
  bool failAllSaves_ = false;
  bool failNextCommit_ = false;
  bool readOnly_ = false;
  std::string refusal_;
};

}  // namespace engine
