/*
 * Stores and restores the rung index for the upgrade ladders, treating a missing store like a
 * failed call.
 */
#include "character/TwCharacterDataItem.h"

#include "core/GameManager.h"
#include "engine/services/SaveStore.h"

namespace Tidewell::detail {

bool SaveLevelIndex(engine::SaveStore* store, const std::string& key, int32_t index) {
  if (store && store->Save(key, index) == engine::SaveResult::Ok) return true;
  if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError(key);
  return false;
}

int32_t LoadLevelIndex(engine::SaveStore* store, const std::string& key, int32_t defaultLevel) {
  int32_t stored = defaultLevel;
  // A result other than Value returns the default, whatever Load may have written to stored.
  if (!store || store->Load(key, stored) != engine::LoadResult::Value) return defaultLevel;
  return stored;
}

}  // namespace Tidewell::detail
