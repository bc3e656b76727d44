#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// The ways one customer can look: each entry a model under the customer (a person in its own
// clothes). Show keeps one of them active and hides the rest; the customers' spawner picks the index.
class CustomerLooks : public engine::Component {
 public:
  static void Describe(engine::Describer<CustomerLooks>& d);

  // --- settings ---
  std::vector<engine::Ref<engine::SceneObject>> variants;
  int32_t shownAtStart = -1;  // the variant shown when the customer wakes; below 0: as the template has it

  void Awake() override;

  int32_t Count() const { return static_cast<int32_t>(variants.size()); }
  // Shows variant `index` (wrapped into range) and hides the others; nothing without variants.
  void Show(int32_t index);
  int32_t Shown() const { return shown_; }

 private:
  int32_t shown_ = -1;
};
