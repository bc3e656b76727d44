/*
 * Switches a customer between its alternative models by activating one and deactivating the
 * others.
 */
#include "shop/CustomerLooks.h"

#include "engine/data/Registry.h"

void CustomerLooks::Describe(engine::Describer<CustomerLooks>& d) {
  d.Field("variants", &CustomerLooks::variants).Field("shownAtStart", &CustomerLooks::shownAtStart);
}

void CustomerLooks::Awake() {
  if (shownAtStart >= 0) Show(shownAtStart);
}

void CustomerLooks::Show(int32_t index) {
  const int32_t n = Count();
  if (n == 0) return;
  // The second modulo lifts negative remainders: with three variants, -1 becomes 2 and 4 becomes
  // 1.
  shown_ = ((index % n) + n) % n;
  for (int32_t i = 0; i < n; ++i) {
    if (engine::SceneObject* model = variants[static_cast<size_t>(i)].Get()) model->SetActive(i == shown_);
  }
}
