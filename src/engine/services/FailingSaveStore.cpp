/*
 * Wraps another save store and makes chosen operations fail before they reach it. Writes and
 * deletes pass one shared gate, reads have their own checks, and whatever is not stopped goes to
 * the inner store. Both kinds of failure end up in this wrapper's own error text, so a caller
 * needs to ask only the wrapper what went wrong.
 */
#include "engine/services/FailingSaveStore.h"

#include <fmt/format.h>

namespace engine {

FailingSaveStore::FailingSaveStore() : owned_(std::make_unique<MemorySaveStore>()), inner_(owned_.get()) {}

FailingSaveStore::FailingSaveStore(SaveStore& inner) : inner_(&inner) {}

// Resets only the injected failures; the inner store's values and any open batch stay as they are.
void FailingSaveStore::ClearFailures() {
  failingSaves_.clear();
  failingLoads_.clear();
  failAllSaves_ = false;
  failNextCommit_ = false;
  readOnly_ = false;
  refusal_.clear();
}

bool FailingSaveStore::SaveFails(std::string_view key) const {
  return failAllSaves_ || failingSaves_.find(key) != failingSaves_.end();
}

// The checks run from widest to narrowest, so a refusal's reason wins over the read-only message,
// and that over a per-key failure.
bool FailingSaveStore::RefuseWrite(std::string_view what, std::string_view key) {
  if (!refusal_.empty()) {
    SetError(fmt::format("{} of '{}' refused: {}", what, key, refusal_));
    return true;
  }
  if (readOnly_) {
    SetError(fmt::format("{} of '{}' refused: the save is read-only (injected)", what, key));
    return true;
  }
  if (SaveFails(key)) {
    SetError(fmt::format("{} of '{}' failed (injected)", what, key));
    return true;
  }
  return false;
}

// LastError() reads this object's text, so the inner store's message has to be copied over on
// failure.
SaveResult FailingSaveStore::Forward(SaveResult result) {
  if (result == SaveResult::Failed) {
    SetError(inner_->LastError());
  }
  return result;
}

LoadResult FailingSaveStore::Forward(LoadResult result) {
  if (result == LoadResult::Failed) {
    SetError(inner_->LastError());
  }
  return result;
}

SaveResult FailingSaveStore::WriteValue(std::string_view key, const SaveValue& value) {
  if (RefuseWrite("save", key)) {
    return SaveResult::Failed;
  }
  return Forward(inner_->Write(key, value));
}

SaveResult FailingSaveStore::DeleteKey(std::string_view key) {
  if (RefuseWrite("delete", key)) {
    return SaveResult::Failed;
  }
  return Forward(inner_->DeleteKey(key));
}

LoadResult FailingSaveStore::Read(std::string_view key, SaveValue& out) {
  if (!refusal_.empty()) {
    SetError(fmt::format("load of '{}' refused: {}", key, refusal_));
    return LoadResult::Failed;
  }
  if (failingLoads_.find(key) != failingLoads_.end()) {
    SetError(fmt::format("load of '{}' failed (injected)", key));
    return LoadResult::Failed;
  }
  return Forward(inner_->Read(key, out));
}

SaveResult FailingSaveStore::CommitBatch() {
  // Depth 1 is the outermost level. With two nested batches the first commit (depth 2) passes
  // through and the failure stays armed for the second.
  if (failNextCommit_ && inner_->BatchDepth() == 1) {
    failNextCommit_ = false;
    inner_->CancelBatch();
    SetError("commit failed (injected)");
    return SaveResult::Failed;
  }
  return Forward(inner_->CommitBatch());
}

}  // namespace engine
