#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "progression/IUpgradable.h"

// A thing with several looks, one shown at a time, that a zone's upgrade item moves one look on.
class UpgradableItem : public engine::Component, public IUpgradable {
 public:
  static void Describe(engine::Describer<UpgradableItem>& d);

  // --- settings ---
  std::vector<engine::Ref<engine::SceneObject>> _levels;  // one per look, in order

  // Hides the current look and shows the next; past the last look (or on an empty entry) nothing shows.
  void Upgrade() override;

  int32_t CurrentLevel() const { return _currentLevel; }

  void Awake() override;

 private:
  void SetLookShown(int32_t level, bool shown);

  int32_t _currentLevel = 0;
};
