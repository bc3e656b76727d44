/*
 * Connects the upgrade ladder template to the save store and the game manager, so the template's
 * header needs neither definition.
 */
#include "character/TwCharacterDataItem.h"

#include "core/GameManager.h"
#include "engine/services/SaveStore.h"

namespace Tidewell::detail {

bool SaveLevelIndex(engine::SaveStore* store, const std::string& key, int32_t index) {
  // A null store fails the first test and takes the same reporting path as a failed write.
  if (store && store->Save(key, index) == engine::SaveResult::Ok) return true;
  if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError(key);
  return false;
}

int32_t LoadLevelIndex(engine::SaveStore* store, const std::string& key, int32_t defaultLevel,
                       int32_t rungCount) {
  if (!store) return defaultLevel;
  // Without rungs the range below would be 0 to -1, so just negatives are refused; five rungs
  // accept 0 to 4.
  if (rungCount <= 0) return store->LoadChecked(key, defaultLevel, engine::SaveAtLeast{0});
  return store->LoadChecked(key, defaultLevel, engine::SaveInRange{0, rungCount - 1});
}

void RequestCheckpoint() {
  if (GameManager* gameManager = GameManager::Instance()) gameManager->Checkpoint();
}

}  // namespace Tidewell::detail
