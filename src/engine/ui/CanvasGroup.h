#pragma once

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Describer;

// Opacity and interaction for its object and everything under it. Groups nest: an object's effective
// alpha is the product of the alphas of every enabled group on it and its ancestors; it is
// interactable (and hit by the pointer) only when every such group allows it.
class CanvasGroup final : public Component {
 public:
  static void Describe(Describer<CanvasGroup>& d);

  // 0..1; values outside (and NaN) are clamped (NaN to 0).
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

  static float EffectiveAlpha(const SceneObject& object);
  static bool AllowsInteraction(const SceneObject& object);
  static bool AllowsRaycasts(const SceneObject& object);

  // Clamps an alpha read from data.
  void Awake() override { SetAlpha(alpha_); }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace engine
