/*
 * Wraps a save store by reference and keeps no values or batch depth of its own, so reads, writes
 * and batches act on the inner store and its results come back unchanged.
 */
#pragma once

#include <string_view>

#include "engine/services/SaveStore.h"

namespace game::test {

// Passes every call on to another store; a test's store derives from it and overrides what it watches
// or breaks.
class ForwardingSaveStore : public engine::SaveStore {
 public:
  explicit ForwardingSaveStore(engine::SaveStore& inner) : inner_(inner) {}

  engine::LoadResult Read(std::string_view key, engine::SaveValue& out) override {
    return inner_.Read(key, out);
  }
  bool HasKey(std::string_view key) override { return inner_.HasKey(key); }
  engine::SaveResult DeleteKey(std::string_view key) override { return inner_.DeleteKey(key); }
  bool SaveFileExists() override { return inner_.SaveFileExists(); }
  engine::SaveResult DeleteSaveFile() override { return inner_.DeleteSaveFile(); }
  void BeginBatch() override { inner_.BeginBatch(); }
  engine::SaveResult CommitBatch() override { return inner_.CommitBatch(); }
  void CancelBatch() override { inner_.CancelBatch(); }
  // Batches opened directly on the inner store count here too.
  int BatchDepth() const override { return inner_.BatchDepth(); }

 protected:
  // Enters the inner store through Write, so its own WriteValue override still decides what
  // happens to the value.
  engine::SaveResult WriteValue(std::string_view key, const engine::SaveValue& value) override {
    return inner_.Write(key, value);
  }

  // Not owned: the wrapped store must outlive this object.
  engine::SaveStore& inner_;
};

}  // namespace game::test
