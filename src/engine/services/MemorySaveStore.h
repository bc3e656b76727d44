#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/services/SaveStore.h"

namespace engine {

// The save store in memory, for tests and headless runs that must not touch the disk. Same semantics
// as SqliteSaveStore: writes in a batch are visible to reads at once and undone by CancelBatch;
// SaveFileExists() turns true with the first successful Save. Its own commits never fail (wrap it in a
// FailingSaveStore to inject failures).
class MemorySaveStore final : public SaveStore {
 public:
  LoadResult Read(std::string_view key, SaveValue& out) override;
  bool HasKey(std::string_view key) override;
  SaveResult DeleteKey(std::string_view key) override;
  bool SaveFileExists() override { return exists_; }
  SaveResult DeleteSaveFile() override;

  void BeginBatch() override;
  SaveResult CommitBatch() override;
  void CancelBatch() override;
  int BatchDepth() const override { return batchDepth_; }

  size_t KeyCount() const { return values_.size(); }

 protected:
  SaveResult WriteValue(std::string_view key, const SaveValue& value) override;

 private:
  struct Snapshot {
    std::map<std::string, SaveValue, std::less<>> values;
    bool exists = false;
  };

  std::map<std::string, SaveValue, std::less<>> values_;
  bool exists_ = false;
  int batchDepth_ = 0;
  std::optional<Snapshot> beforeBatch_;  // the state CancelBatch returns to
};

}  // namespace engine
