/*
 * Keeps saved values in a map and makes batches undoable by copying the whole state when the
 * outermost one opens. Writes go straight to the live map; the outermost commit only drops the
 * copy, while cancel puts it back.
 */
#include "engine/services/MemorySaveStore.h"

namespace engine {

LoadResult MemorySaveStore::Read(std::string_view key, SaveValue& out) {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    return LoadResult::Absent;
  }
  out = it->second;
  return LoadResult::Value;
}

bool MemorySaveStore::HasKey(std::string_view key) {
  return values_.find(key) != values_.end();
}

SaveResult MemorySaveStore::WriteValue(std::string_view key, const SaveValue& value) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  exists_ = true;
  return SaveResult::Ok;
}

SaveResult MemorySaveStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    values_.erase(it);
  }
  // Deleting an absent key is Ok too, and the save still exists after its last key is gone.
  return SaveResult::Ok;
}

SaveResult MemorySaveStore::DeleteSaveFile() {
  if (batchDepth_ > 0) {
    SetError("delete of the save refused: a batch is open");
    return SaveResult::Failed;
  }
  values_.clear();
  exists_ = false;
  return SaveResult::Ok;
}

void MemorySaveStore::BeginBatch() {
  if (batchDepth_++ == 0) {
    beforeBatch_ = Snapshot{values_, exists_};
  }
}

SaveResult MemorySaveStore::CommitBatch() {
  if (batchDepth_ == 0) {
    SetError("commit refused: no batch is open");
    return SaveResult::Failed;
  }
  // A nested commit only lowers the depth, so a later cancel still undoes its writes.
  if (--batchDepth_ == 0) {
    beforeBatch_.reset();
  }
  return SaveResult::Ok;
}

void MemorySaveStore::CancelBatch() {
  if (batchDepth_ == 0) {
    return;
  }
  // Ends all nested batches at once, from depth 3 straight to 0, so a commit the outer code still
  // makes is refused.
  batchDepth_ = 0;
  values_ = std::move(beforeBatch_->values);
  exists_ = beforeBatch_->exists;
  beforeBatch_.reset();
}

}  // namespace engine
