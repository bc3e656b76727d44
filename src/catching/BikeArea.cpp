#include "catching/BikeArea.h"

#include <algorithm>

#include "catching/CharacterDrag.h"
#include "catching/CharacterWeapon.h"
#include "catching/DragRope.h"
#include "character/CharacterStates.h"
#include "core/GameManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/services/SaveStore.h"
#include "presentation/BikeHudDisplay.h"
#include "presentation/CameraManager.h"
#include "presentation/PlayerInteractionPoint.h"
#include "services/AdPlacements.h"
#include "services/AdsManager.h"

namespace {
constinit engine::InstanceSlot<BikeArea> s_instance;

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

CharacterStates* KeeperStates() {
  const GameManager* gameManager = GameManager::Instance();
  return gameManager ? gameManager->CharacterStates() : nullptr;
}
}  // namespace

BikeArea* BikeArea::Instance() {
  return s_instance.Get();
}

void BikeArea::Describe(engine::Describer<BikeArea>& d) {
  d.Field("_activationDuration", &BikeArea::_activationDuration)
      .Field("_additionalRopes", &BikeArea::_additionalRopes)
      .Field("_chaseDuration", &BikeArea::_chaseDuration)
      .Field("_interactionPoint", &BikeArea::_interactionPoint, engine::Requirement::Required)
      .Field("_parentFree", &BikeArea::_parentFree, engine::Requirement::Required)
      .Field("_parentWatchAd", &BikeArea::_parentWatchAd, engine::Requirement::Required)
      .Field("_parentLab", &BikeArea::_parentLab, engine::Requirement::Required)
      .Field("_parentWildZone", &BikeArea::_parentWildZone)
      .Field("_bikeStateChangedChannel", &BikeArea::_bikeStateChangedChannel)
      .Field("_characterStateChangedEventChannel", &BikeArea::_characterStateChangedEventChannel,
             engine::Requirement::Required)
      .Field("_onPlayerEnterDraggableDropPoint", &BikeArea::_onPlayerEnterDraggableDropPoint,
             engine::Requirement::Required)
      .Field("keySaving", &BikeArea::keySaving)
      .Operation("OnPlayerEnterRange", &BikeArea::OnPlayerEnterRange)
      .Operation("OnPlayerExitRange", &BikeArea::OnPlayerExitRange)
      .Operation("ActivateBike", &BikeArea::ActivateBike);
}

// The flag is read on creation: the central save may run in the first frame after a level change,
// before this station's start, and must write it back rather than delete it.
void BikeArea::Awake() {
  s_instance.Claim(this);
  engine::SaveStore* store = GetServices().saveStore;
  _isAlreadyUsed = store && store->KeyExists(keySaving);
}

void BikeArea::OnDestroy() {
  ListenToStates(false);
  ListenToDropPoints(false);
  s_instance.Release(this);
}

void BikeArea::Start() {
  if (PlayerInteractionPoint* point = _interactionPoint.Get()) point->Init(this);
  SetShown(_parentLab, true);
  RefreshBadges();
  SetShown(_parentWildZone, false);
}

void BikeArea::RefreshBadges() {
  SetShown(_parentWatchAd, false);
  SetShown(_parentFree, false);
  if (!_isAlreadyUsed) {
    _isAvailableForWatchingAd = false;
    SetShown(_parentFree, true);
  } else {
    _isAvailableForWatchingAd = true;  // its badge shows only while the keeper is near
  }
}

bool BikeArea::IsInteractable() {
  return !_isBikeActivated;
}

void BikeArea::Interact() {
  if (!_isAlreadyUsed) {
    ActivateBike();
    return;
  }
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->ShowRewardedVideo(std::string(AdPlacements::kBike),
                           engine::Callback<>(this, &BikeArea::ActivateBike));
  }
}

void BikeArea::OnPlayerEnterRange() {
  if (_isAvailableForWatchingAd) SetShown(_parentWatchAd, true);
  SetAdsAllowed(false);
}

void BikeArea::OnPlayerExitRange() {
  SetShown(_parentWatchAd, false);
  SetAdsAllowed(true);
}

void BikeArea::SetAdsAllowed(bool allowed) {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  if (allowed) {
    ads->EnableShowingAds();
  } else {
    ads->DisableShowingAds();
  }
}

float BikeArea::GetRemainingTime() const {
  if (!_isBikeState) return _activationDuration;
  const double elapsed = GetTime().Now() - _activationStart;
  return std::max(static_cast<float>(_activationDuration - elapsed), 0.0f);
}

// The weapon's extra ropes and chase duration, and the drag component's ropes rebuilt to match.
void BikeArea::UpdateWeapon(int32_t additionalRopes, bool bikeChase) {
  const GameManager* gameManager = GameManager::Instance();
  if (!gameManager) return;
  if (::CharacterWeapon* weapon = gameManager->CharacterWeapon()) {
    weapon->SetAdditionalRopesAmount(additionalRopes);
    if (::CharacterDrag* drag = gameManager->CharacterDrag()) drag->UpdateRopes();
    if (bikeChase) {
      weapon->SetChaseDuration(_chaseDuration);
    } else {
      weapon->ResetChaseDuration();
    }
  }
}

void BikeArea::ActivateBike() {
  _isBikeState = false;
  _isBikeActivated = true;
  _isBikeDisabled = false;
  if (CharacterStates* states = KeeperStates()) states->EnableBike();
  if (BikeHudDisplay* hud = BikeHudDisplay::Instance()) hud->Enable();
  UpdateWeapon(_additionalRopes, /*bikeChase=*/true);
  SetShown(_parentLab, false);
  SetShown(_parentWildZone, true);
  if (!_isAlreadyUsed) {
    if (CameraManager* cameras = CameraManager::Instance())
      cameras->EnableFollowCameraZoomed(_parentWildZone.Get());
    _isAlreadyUsed = true;
  }
  SetAdsAllowed(false);
  ListenToStates(true);
  ListenToDropPoints(true);
  if (_bikeStateChangedChannel) _bikeStateChangedChannel->RaiseEvent();
}

// Riding begins on the first change to Bike of this activation; later entries of a hunting zone do not
// restart the clock.
void BikeArea::OnCharacterStateChanged(CharacterStateType state) {
  if (state != CharacterStateType::Bike || !_isBikeActivated || _isBikeState) return;
  SetShown(_parentWildZone, false);
  _activationStart = GetTime().Now();
  _isBikeState = true;
  Invoke(&BikeArea::DeactivateBike, _activationDuration);
  ListenToStates(false);
}

// Taking the extra ropes back while one of them is out would leave its creature tied to a rope that is
// gone, never to be handed over: the ride then ends at the next drop point, as it does on the bike.
void BikeArea::DeactivateBike() {
  _isBikeActivated = false;
  _isBikeDisabled = false;
  SetAdsAllowed(true);
  SetShown(_parentLab, true);
  RefreshBadges();
  const CharacterStates* states = KeeperStates();
  const bool riding = states && states->CurrentState() == CharacterStateType::Bike;
  if (!riding && !AreBikeRopesOut()) DisableBike();
}

// After the clock ran out the ride ends at the next drop point the keeper enters. The machine's drop
// point lies inside the shop, so a keeper riding home has usually left the bike (the shop's marker) a
// few steps before it: the ride ends there all the same, and only a keeper still on the bike is sent
// back to Hunting. The drag component heard the entry first and has already handed the catch over; a
// bike rope still out (flying, or holding what this point does not take) waits for the next one.
void BikeArea::OnPlayerEnterDropPoint(DragDropPoint* /*dropPoint*/) {
  if (_isBikeActivated || _isBikeDisabled || AreBikeRopesOut()) return;
  CharacterStates* states = KeeperStates();
  const bool riding = states && states->CurrentState() == CharacterStateType::Bike;
  DisableBike();
  if (riding) states->TransitionToState(CharacterStateType::Hunting);
}

// Whether a rope beyond the keeper's own (one the bike lends) is out.
bool BikeArea::AreBikeRopesOut() const {
  const GameManager* gameManager = GameManager::Instance();
  const ::CharacterDrag* drag = gameManager ? gameManager->CharacterDrag() : nullptr;
  const ::CharacterWeapon* weapon = gameManager ? gameManager->CharacterWeapon() : nullptr;
  if (!drag || !weapon) return false;
  const int32_t own = weapon->GetCurrentRopesAmount() - weapon->AdditionalRopesAmount();
  for (size_t i = static_cast<size_t>(std::max(own, 0)); i < drag->ropes.size(); ++i) {
    const DragRope* rope = drag->ropes[i].Get();
    if (rope && rope->IsActive()) return true;
  }
  return false;
}

void BikeArea::DisableBike() {
  if (_isBikeDisabled) return;
  _isBikeDisabled = true;
  if (CharacterStates* states = KeeperStates()) states->DisableBike();
  UpdateWeapon(0, /*bikeChase=*/false);
  if (BikeHudDisplay* hud = BikeHudDisplay::Instance()) hud->Disable();
  ListenToDropPoints(false);
  ListenToStates(false);
  if (_bikeStateChangedChannel) _bikeStateChangedChannel->RaiseEvent();
}

void BikeArea::ListenToStates(bool listen) {
  if (!listen) {
    _statesSubscription.Reset();
  } else if (_characterStateChangedEventChannel && !_statesSubscription) {
    _statesSubscription =
        _characterStateChangedEventChannel->Subscribe(this, &BikeArea::OnCharacterStateChanged);
  }
}

void BikeArea::ListenToDropPoints(bool listen) {
  if (!listen) {
    _dropPointsSubscription.Reset();
  } else if (_onPlayerEnterDraggableDropPoint && !_dropPointsSubscription) {
    _dropPointsSubscription =
        _onPlayerEnterDraggableDropPoint->Subscribe(this, &BikeArea::OnPlayerEnterDropPoint);
  }
}

void BikeArea::Save() {
  engine::SaveStore* store = GetServices().saveStore;
  const engine::SaveResult result = !store           ? engine::SaveResult::Failed
                                    : _isAlreadyUsed ? store->Save(keySaving, true)
                                                     : store->DeleteKey(keySaving);
  if (result == engine::SaveResult::Ok) return;
  if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("bike");
}

bool BikeArea::IsKeeper(const engine::Collider& other) {
  return other.Object().GetComponent<engine::CharacterController>() != nullptr;
}

void BikeArea::OnTriggerEnter(engine::Collider& other) {
  if (IsKeeper(other)) OnPlayerEnterRange();
}

void BikeArea::OnTriggerExit(engine::Collider& other) {
  if (IsKeeper(other)) OnPlayerExitRange();
}
