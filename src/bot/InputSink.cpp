/*
 * Delivers the bot's decisions to the game as a player's input would arrive: axes on the keeper's
 * joystick, and press and release pairs on the UiSystem. A tap counts as made only if the target
 * button would receive it.
 */
#include "bot/InputSink.h"

#include "bot/WorldView.h"
#include "character/CharacterMovement.h"
#include "core/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace bot {

void SceneInputSink::SetStick(const engine::Vec2& axes) {
  const GameManager* gm = GameManager::Instance();
  const CharacterMovement* movement = gm ? gm->CharacterMovement() : nullptr;
  if (!movement) movement = scene_.FindComponent<CharacterMovement>();
  engine::Joystick* stick = movement ? movement->Joystick() : nullptr;
  if (!stick) stick = scene_.FindComponent<engine::Joystick>();
  if (stick) stick->SetAxes(axes.x, axes.y);
}

bool SceneInputSink::Tap(const TapTarget& target) {
  engine::UiSystem* ui = scene_.FindSystem<engine::UiSystem>();
  engine::SceneObject* object = target.object.object_.Get();
  if (!ui || !object) return false;
  if (target.worldSpace) {
    ui->PointerDownOn(kBotPointer, object);
    // The handle is read again after the press, whose handlers may have destroyed the button;
    // `object` could be stale by now.
    ui->PointerUpOn(kBotPointer, target.object.object_.Get());
    return true;
  }
  // The finger lands on the topmost target there; the press goes to the nearest button above it.
  const engine::SceneObject* hit = ui->Raycast(target.screenPoint);
  // Climbs from the hit object: the first enabled button met has to be the target, and a canvas
  // reached before any such button means something else covers it.
  for (const engine::Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
    if (const auto* b = t->Object().GetComponent<engine::Button>(); b && b->Enabled()) {
      if (&b->Object() != object) return false;
      break;
    }
    if (t->Object().GetComponent<engine::Canvas>()) return false;
  }
  if (!hit) return false;
  ui->PointerDown(kBotPointer, target.screenPoint);
  ui->PointerUp(kBotPointer, target.screenPoint);
  return true;
}

}  // namespace bot
