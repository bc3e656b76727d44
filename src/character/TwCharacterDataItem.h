#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "character/TwUpgradeData.h"
#include "engine/core/Callback.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class SaveStore;
}

namespace Tidewell {

namespace detail {
// Writes `index` under `key`; on any failure (also a missing store) reports `key` through
// GameManager::OnSavingError. Returns whether the write succeeded.
bool SaveLevelIndex(engine::SaveStore* store, const std::string& key, int32_t index);
// The rung index stored under `key`, or `defaultLevel` when it is absent or there is no store. A value
// that is no rung of a ladder of `rungCount` (the wrong type, negative, past the top) is reported by the
// store and gives `defaultLevel` too.
int32_t LoadLevelIndex(engine::SaveStore* store, const std::string& key, int32_t defaultLevel,
                       int32_t rungCount);
// A rung was just bought: asks the game manager for a checkpoint, so the new rung and the money paid for
// it reach the save together. Nothing without a game manager.
void RequestCheckpoint();
}  // namespace detail

// A value the player buys up in steps: an authored ladder of rungs plus the index of the current one.
// Lives inside a data asset, so the current rung is shared by every reader of that asset. Knows nothing
// of money or of the player's level: callers check prices and locks before calling Upgrade.
//
// Next-rung queries (GetNextValue, GetNextLevel, IsLockedByLevel, GetLockLevel) are meant for callers
// that checked IsMax first; at the top they answer for the current rung. An empty ladder answers
// zeros and false everywhere.
template <class T>
class TwCharacterDataItem {
 public:
  std::vector<TwUpgradeData<T>> levels;  // authored; rung 0 is the starting rung; never changed by play
  engine::Event<> OnLevelChanged;        // after every accepted SetLevel, Upgrade and Load
  engine::Event<int32_t> OnUpgrade;      // Upgrade only: the one-based number of the new rung

  static void Describe(engine::Describer<TwCharacterDataItem>& d) {
    d.Field("levels", &TwCharacterDataItem::levels);
  }

  int32_t MaxLevel() const { return static_cast<int32_t>(levels.size()); }
  bool IsMax() const { return IsMaxLevel(_currentLevelIndex); }
  // Index of the current rung (0-based); what Save stores.
  int32_t CurrentLevelIndex() const { return _currentLevelIndex; }

  T GetCurrentValue() const { return CurrentLevel() ? CurrentLevel()->Value : T{}; }
  // The authored Level number of the current rung, not its index.
  int32_t GetCurrentLevel() const { return CurrentLevel() ? CurrentLevel()->Level : 0; }

  T GetNextValue() const { return NextLevel() ? NextLevel()->Value : T{}; }
  int32_t GetNextLevel() const { return NextLevel() ? NextLevel()->Level : 0; }
  // Price of the next rung; -1 at the top.
  int32_t GetUpgradePrice() const {
    if (IsMax()) return -1;
    return NextLevel() ? NextLevel()->Cost : -1;
  }
  bool IsLockedByLevel() const { return NextLevel() ? NextLevel()->IsLockedByLevel : false; }
  int32_t GetLockLevel() const { return NextLevel() ? NextLevel()->LevelLock : 0; }

  // Makes rung `level` current and raises OnLevelChanged (also when it already was). Rejected, with
  // nothing changed or raised, when `level` is not a rung index.
  bool SetLevel(int32_t level) {
    if (level < 0 || level >= MaxLevel()) return false;
    _currentLevelIndex = level;
    OnLevelChanged.Raise();
    return true;
  }

  // Moves one rung up: OnUpgrade(new index + 1), then OnLevelChanged, then a checkpoint of the central
  // save. False at the top, nothing raised. Takes no money: the caller has paid GetUpgradePrice() already.
  bool Upgrade() {
    if (IsMax()) return false;
    const int32_t old = _currentLevelIndex;
    _currentLevelIndex = old + 1;
    OnUpgrade.Raise(old + 2);
    OnLevelChanged.Raise();
    detail::RequestCheckpoint();
    return true;
  }

  // Restores the rung index saved under `key` (`defaultLevel` when absent). An index that no longer fits
  // the ladder (it was shortened) loads as rung 0. OnLevelChanged is raised once.
  void Load(engine::SaveStore* store, const std::string& key, int32_t defaultLevel) {
    if (!SetLevel(detail::LoadLevelIndex(store, key, defaultLevel, MaxLevel()))) SetLevel(0);
  }

  // Writes the rung index under `key`; a failure is reported as the module `key` and play goes on.
  void Save(engine::SaveStore* store, const std::string& key) const {
    detail::SaveLevelIndex(store, key, _currentLevelIndex);
  }

  // Replaces the ladder. The game never calls it (the ladder comes from the data asset). The current
  // index is kept; callers set a valid one afterwards.
  void LoadLevels(std::vector<TwUpgradeData<T>> newLevels) { levels = std::move(newLevels); }

 private:
  bool IsMaxLevel(int32_t level) const { return level >= MaxLevel() - 1; }
  const TwUpgradeData<T>* Rung(int32_t index) const {
    return index >= 0 && index < MaxLevel() ? &levels[static_cast<size_t>(index)] : nullptr;
  }
  const TwUpgradeData<T>* CurrentLevel() const { return Rung(_currentLevelIndex); }
  // The rung above the current one, or the current one at the top.
  const TwUpgradeData<T>* NextLevel() const {
    return IsMax() ? CurrentLevel() : Rung(_currentLevelIndex + 1);
  }

  int32_t _currentLevelIndex = 0;
};

}  // namespace Tidewell
