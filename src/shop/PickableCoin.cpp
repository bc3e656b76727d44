/*
 * Holds a coin's value from the moment it is spawned until it is picked up. Init stores the value
 * and starts the flight; OnItemPicked later reads it back to pay it out.
 */
#include "shop/PickableCoin.h"

#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/data/Registry.h"
#include "engine/services/AudioSdk.h"
#include "framework/TwMoveWithCurve.h"
#include "presentation/CoinUIManager.h"
#include "progression/MissionType.h"
#include "progression/TwMissionsManager.h"
#include "services/SoundManager.h"

void PickableCoin::Describe(engine::Describer<PickableCoin>& d) {
  d.Field("value", &PickableCoin::value).Field("moveWithCurve", &PickableCoin::moveWithCurve);
}

void PickableCoin::Init(int32_t coinValue, const engine::Vec3& posTarget, engine::SceneObject* posCurve) {
  value = coinValue;
  // A worthless coin is switched off before the mover is touched, so no flight starts on it.
  if (coinValue == 0) {
    Object().SetActive(false);
    return;
  }
  Tidewell::TwMoveWithCurve* mover = moveWithCurve.Get();
  // A missing mover is handled like a missing curve point: the coin is placed on its landing point
  // at once.
  if (mover && posCurve) {
    mover->Init(GetTransform().Position(), posTarget, *posCurve);
  } else {
    GetTransform().SetPosition(posTarget);
  }
}

void PickableCoin::OnItemPicked() {
  GameManager* gameManager = GameManager::Instance();
  if (Tidewell::TwGameCurrency* money = gameManager ? gameManager->Money() : nullptr)
    money->AddToCurrency(value, false);
  if (CoinUIManager* coins = CoinUIManager::Instance()) coins->SpawnUICoin(GetTransform().Position());
  engine::PlayCue(*this, SoundCues::kCoin);
  // In the demo scene a coin still pays, but it counts towards no mission.
  if (gameManager && gameManager->IsDemoScene()) return;
  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) {
    missions->ProceedValue(Tidewell::MissionType::CollectMoney);
  }
}
