/*
 * Turns the live scene into a plain snapshot for the bot: positions, keys, counts and tap targets.
 * SceneIndex keeps one list of components per kind and walks again only those roots whose subtree
 * changed. Read() refreshes that index and then fills a new WorldView in a fixed order. The keeper
 * comes first, because the later steps sort by distance from his position and the drag step is
 * skipped without him. The index lists hold candidates, inactive objects included, so liveness and
 * state are tested again while the view is being filled.
 */
#include "bot/WorldView.h"

#include <algorithm>
#include <cmath>

#include "catching/BikeArea.h"
#include "catching/CharacterDrag.h"
#include "catching/DragDropPoint.h"
#include "catching/DraggableAnimal.h"
#include "catching/DraggableItem.h"
#include "character/CharacterMovement.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "presentation/LineTowards.h"
#include "presentation/PlayerInteractionPoint.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/AreaStates.h"
#include "progression/DraggablePortalPart.h"
#include "progression/NextLevelPoint.h"
#include "progression/PurchasableArea.h"
#include "progression/TwMissionsManager.h"
#include "shop/CharacterStack.h"
#include "shop/CustomersQueue.h"
#include "shop/PickableCoin.h"
#include "shop/Reception.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "shop/UpgradeArea.h"

namespace bot {

namespace {

// The slot is widened before the shift, so its bits land in the high half instead of being shifted
// out: slot 3 with generation 2 gives 0x0000000300000002.
uint64_t KeyOf(const engine::Trackable& t) {
  const engine::HandleTable::Id id = t.HandleId();
  return (uint64_t{id.slot} << 32) | id.generation;
}

// Null counts as not live, so the result of a lookup can be passed straight in. The index lists
// inactive objects too, and this test is what keeps them out of the view.
bool Live(const engine::Component* c) {
  return c && !c->IsDestroyed() && c->IsActiveAndEnabled();
}

// The key belongs to the object, not to the component, so two components on one object give equal
// keys.
Spot SpotOf(const engine::Component& c) {
  return Spot{c.GetTransform().Position(), KeyOf(c.Object())};
}

// Where the keeper hands things over: the middle of the point's trigger, which may lie off its object's
// origin (the portal's is in front of it, on its pad).
Spot DropSpotOf(const engine::Component& c) {
  // Starting from the origin gives a point without an active trigger a usable place too. The
  // height stays the origin's in either case, since only x and z are taken from the trigger.
  Spot spot = SpotOf(c);
  std::vector<engine::Collider*> colliders;
  c.Object().GetComponents<engine::Collider>(colliders);
  for (const engine::Collider* collider : colliders) {
    if (!collider->IsTrigger() || !collider->IsActiveAndEnabled()) continue;
    const engine::Vec3 centre = collider->WorldBounds().Center();
    spot.position.x = centre.x;
    spot.position.z = centre.z;
    break;
  }
  return spot;
}

// The sort is stable, so things equally far away keep their scene order and an unchanged scene
// gives an unchanged list.
void SortByDistance(std::vector<Spot>& spots, const engine::Vec3& from) {
  std::stable_sort(spots.begin(), spots.end(), [&](const Spot& a, const Spot& b) {
    return FlatDistance(a.position, from) < FlatDistance(b.position, from);
  });
}

// The canvas a UI object is laid out in; null when it is under none.
const engine::Canvas* CanvasOf(const engine::SceneObject& object) {
  // The search starts at the object's own transform and stops at the first hit, so with nested
  // canvases the innermost one supplies the render mode and sort order that ReadButtons() uses.
  for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    if (const auto* c = t->Object().GetComponent<engine::Canvas>()) return c;
  }
  return nullptr;
}

// Which of the index's lists a component belongs in, as bits in the order of SceneIndex's lists.
enum IndexList : uint32_t {
  // Separate bits let one mask name several lists: a type that is both a drop point and an
  // interaction point would get 1 | 32 = 33.
  kDropPoints = 1u << 0,
  kDraggables = 1u << 1,
  kGardens = 1u << 2,
  kPads = 1u << 3,
  kStations = 1u << 4,
  kPoints = 1u << 5,
  kCoins = 1u << 6,
  kButtons = 1u << 7,
  kExits = 1u << 8,
};

// The tests are independent, not an else chain, so a type can enter more than one list.
// dynamic_cast also accepts derived classes, which is how an AnimalDropPoint counts as a drop
// point. The answer depends on the concrete type alone, and Walk() relies on that when it stores
// one mask per type.
uint32_t ListsOf(const engine::Component& c) {
  uint32_t lists = 0;
  if (dynamic_cast<const DragDropPoint*>(&c)) lists |= kDropPoints;
  if (dynamic_cast<const DraggableItem*>(&c)) lists |= kDraggables;
  if (dynamic_cast<const ShrinkedArea*>(&c)) lists |= kGardens;
  if (dynamic_cast<const PurchasableArea*>(&c)) lists |= kPads;
  if (dynamic_cast<const UpgradeArea*>(&c)) lists |= kStations;
  if (dynamic_cast<const PlayerInteractionPoint*>(&c)) lists |= kPoints;
  if (dynamic_cast<const PickableCoin*>(&c)) lists |= kCoins;
  if (dynamic_cast<const engine::Button*>(&c)) lists |= kButtons;
  if (dynamic_cast<const NextLevelPoint*>(&c)) lists |= kExits;
  return lists;
}

template <class T>
void Add(engine::Component* c, uint32_t lists, uint32_t bit, std::vector<engine::Ref<T>>& out) {
  // The bit was set by the same cast on the same concrete type, so the cast cannot give null here.
  // Testing the bit first saves casts to the kinds that do not apply.
  if (lists & bit) out.emplace_back(dynamic_cast<T*>(c));
}

template <class T>
void Append(std::vector<engine::Ref<T>>& to, const std::vector<engine::Ref<T>>& from) {
  // Copies rather than moves: the source belongs to a RootFound that the next refresh may use
  // again.
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// One walk of the whole scene, inactive objects too, depth first as the scene's own searches go, so
// each list keeps the order a search for its type alone would give.
void SceneIndex::Walk(const engine::SceneObject& object, Lists& out) {
  for (const auto& owned : object.Components()) {
    engine::Component* c = owned.get();
    if (c->IsDestroyed()) continue;
    // typeid of the dereferenced pointer gives the concrete type, not Component. The type_info
    // object lives as long as the program, so its address can be kept as a key across walks and
    // scene loads.
    const std::type_info* type = &typeid(*c);
    auto known = listsByType_.find(type);
    if (known == listsByType_.end()) known = listsByType_.emplace(type, ListsOf(*c)).first;
    const uint32_t lists = known->second;
    // Types that belong in no list are remembered as 0, so after the first meeting they cost one
    // lookup and no casts.
    if (lists == 0) continue;
    Add(c, lists, kDropPoints, out.dropPoints);
    Add(c, lists, kDraggables, out.draggables);
    Add(c, lists, kGardens, out.gardens);
    Add(c, lists, kPads, out.pads);
    Add(c, lists, kStations, out.stations);
    Add(c, lists, kPoints, out.points);
    Add(c, lists, kCoins, out.coins);
    Add(c, lists, kButtons, out.buttons);
    Add(c, lists, kExits, out.exits);
  }
  // Children come after the object's own components, in sibling order. ReadButtons() depends on
  // this order to tell which of two buttons is drawn later.
  for (const engine::Transform* child : object.GetTransform().Children()) Walk(child->Object(), out);
}

void SceneIndex::Append(const Lists& found) {
  // The qualifier is needed: inside the class the member Append hides the free template of the
  // same name.
  bot::Append(dropPoints, found.dropPoints);
  bot::Append(draggables, found.draggables);
  bot::Append(gardens, found.gardens);
  bot::Append(pads, found.pads);
  bot::Append(stations, found.stations);
  bot::Append(points, found.points);
  bot::Append(coins, found.coins);
  bot::Append(buttons, found.buttons);
  bot::Append(exits, found.exits);
}

namespace {}  // namespace

void ReadKeeper(const engine::Scene& scene, WorldView& w) {
  w.now = scene.GetTime().Now();
  // The view may be one that was filled before, so the flag is cleared first. When no live keeper
  // is found, the position and keeperCanMove keep their earlier values, so hasKeeper must be
  // tested before they are used.
  w.hasKeeper = false;
  const GameManager* gm = GameManager::Instance();
  const CharacterMovement* movement = gm ? gm->CharacterMovement() : nullptr;
  // Searching the scene is the costly way and is used only when the game manager has no answer.
  if (!movement) movement = scene.FindComponent<CharacterMovement>();
  if (!Live(movement)) return;
  w.hasKeeper = true;
  w.keeper = movement->GetTransform().Position();
  w.keeperCanMove = movement->IsMovementAllowed() && movement->Joystick() != nullptr;
}

namespace {

// Adds to counters and lists without clearing them, so it needs a new view, and w.keeper must
// already be set for the sorts.
void ReadDrag(const engine::Scene& scene, const SceneIndex& index, WorldView& w) {
  const GameManager* gm = GameManager::Instance();
  const CharacterDrag* drag = gm ? gm->CharacterDrag() : nullptr;
  if (!drag) drag = scene.FindComponent<CharacterDrag>();
  if (!Live(drag)) return;
  DraggableItem* first = nullptr;
  for (const auto& item : drag->DraggableItems()) {
    if (!item) continue;
    ++w.dragged;
    if (!first) first = item.Get();
    // An item of neither kind still counts in w.dragged. Two creatures and a portal part give
    // dragged 3, two entries in draggedTypes and the portal flag set.
    if (const auto* animal = dynamic_cast<const DraggableAnimal*>(item.Get())) {
      w.draggedTypes.push_back(animal->AnimalType());
    } else if (dynamic_cast<const DraggablePortalPart*>(item.Get())) {
      w.draggingPortalPart = true;
    }
  }
  w.ropesFull = drag->AreAllRopesOccupied();
  if (first) {
    for (const auto& point : index.dropPoints) {
      // Only the first item is asked about, so with a mixed load these points need not accept the
      // others.
      if (Live(point.Get()) && point->CanDropItem(first)) w.dropPoints.push_back(DropSpotOf(*point));
    }
    SortByDistance(w.dropPoints, w.keeper);
  }
  for (const auto& ref : index.draggables) {
    DraggableItem* item = ref.Get();
    // The drag component itself decides what can be roped, so its rules are not repeated here and
    // the list follows them from one read to the next.
    if (Live(item) && drag->CanDragItem(item) == TargetAttemptResult::Valid) {
      Spot spot = SpotOf(*item);
      if (const auto* animal = dynamic_cast<const DraggableAnimal*>(item)) {
        spot.typed = true;
        spot.type = animal->AnimalType();
      } else if (dynamic_cast<const DraggablePortalPart*>(item)) {
        spot.portalPart = true;
      }
      w.catchable.push_back(spot);
    }
  }
  SortByDistance(w.catchable, w.keeper);
}

// Runs without a keeper too, in which case distances are measured from the view's default position
// (0, 0, 0). Like ReadDrag() it only adds, so the view must be new.
void ReadShop(const engine::Scene& scene, const SceneIndex& index, WorldView& w) {
  if (const ShrinkManager* machine = ShrinkManager::Instance()) {
    for (const auto& animal : machine->ShrinkedAnimals()) {
      if (!animal) continue;
      Spot spot = SpotOf(*animal);  // landing ones too: worth waiting for
      spot.typed = true;
      spot.type = animal->AnimalType();
      w.penCreatures.push_back(spot);
    }
    SortByDistance(w.penCreatures, w.keeper);
    w.machineComing = machine->ComingOut();
  }
  const GameManager* gm = GameManager::Instance();
  const CharacterStack* stack = gm ? gm->CharacterStack() : nullptr;
  if (!stack) stack = scene.FindComponent<CharacterStack>();
  if (Live(stack)) {
    w.stackCount = stack->Count();
    w.stackFull = stack->IsFull();
    // Counts down from the highest index to list the top first. A stack of A, B, A from the bottom
    // up gives stackContents A, B, A and stackTypes A, B.
    for (int32_t i = stack->Count() - 1; i >= 0; --i) {
      const ShrinkedAnimal* animal = stack->AnimalAt(i);
      if (animal) w.stackContents.push_back(animal->AnimalType());
      if (animal &&
          std::find(w.stackTypes.begin(), w.stackTypes.end(), animal->AnimalType()) == w.stackTypes.end()) {
        w.stackTypes.push_back(animal->AnimalType());
      }
    }
  }
  for (const auto& ref : index.gardens) {
    const ShrinkedArea* garden = ref.Get();
    if (!Live(garden) || garden->IsColliderDisabled()) continue;
    const CustomersQueue* queue = garden->CustomerQueue();
    // The values are matched to GardenSpot's fields by position. The last three are all int32_t,
    // so swapping them would compile without a word and mix up amount, capacity and waiting.
    w.gardens.push_back(GardenSpot{garden->GetTransform().Position(), garden->AnimalType(),
                                   garden->IsFullAnimals(), KeyOf(garden->Object()), garden->CurrentAmount(),
                                   garden->Capacity(), queue ? queue->QueueCount() : 0});
  }
  // Must follow the garden loop, since the kinds are taken from w.gardens. Two gardens of one kind
  // give a single entry.
  if (const ShrinkManager* machine = ShrinkManager::Instance()) {
    for (const GardenSpot& g : w.gardens) {
      const bool known =
          std::any_of(w.yields.begin(), w.yields.end(), [&g](const auto& y) { return y.first == g.type; });
      if (!known) w.yields.emplace_back(g.type, machine->YieldOf(g.type));
    }
  }
  for (const auto& ref : index.pads) {
    const PurchasableArea* pad = ref.Get();
    if (Live(pad) && pad->CurrentState() == PurchableAreaState::Purchasable)
      w.purchasablePads.push_back(SpotOf(*pad));
  }
  SortByDistance(w.purchasablePads, w.keeper);
  for (const auto& ref : index.stations) {
    const UpgradeArea* station = ref.Get();
    if (!Live(station) || !station->IsEnabled()) continue;
    const PlayerInteractionPoint* point = station->_interactionPoint.Get();
    // Falls back to the station's own place when its point is not live. The key then comes from
    // the station's object instead of the point's. This list stays in scene order, unlike the pads
    // and coins.
    w.upgradeStations.push_back(Live(point) ? SpotOf(*point) : SpotOf(*station));
  }
  for (const auto& ref : index.coins) {
    const PickableCoin* coin = ref.Get();
    if (Live(coin) && !coin->IsPicked() && coin->Value() > 0) w.coins.push_back(SpotOf(*coin));
  }
  SortByDistance(w.coins, w.keeper);
  if (const Reception* reception = Reception::Instance(); Live(reception)) {
    const CustomersQueue* queue = reception->CustomerQueue();
    const PlayerInteractionPoint* point = reception->_interactionPoint.Get();
    // With nobody queued the optional stays empty, so a value here means there is somebody to
    // serve.
    if (queue && queue->QueueCount() > 0) w.reception = Live(point) ? SpotOf(*point) : SpotOf(*reception);
  }
  // Interaction points that are not a station's or the reception's (those have tasks of their own).
  std::vector<const PlayerInteractionPoint*> owned;
  for (const auto& ref : index.stations) {
    // Stations are not tested for liveness here, so the point of a disabled station is also kept
    // out of the general list. A null entry does no harm, as the loop below rejects null points
    // before it searches.
    if (ref) owned.push_back(ref->_interactionPoint.Get());
  }
  if (const Reception* reception = Reception::Instance()) owned.push_back(reception->_interactionPoint.Get());
  if (const BikeArea* bike = BikeArea::Instance(); Live(bike)) {
    const PlayerInteractionPoint* point = bike->_interactionPoint.Get();
    owned.push_back(point);
    const engine::SceneObject* lab = bike->_parentLab.Get();
    const engine::SceneObject* free = bike->_parentFree.Get();
    // bikeStation needs a live point and an active lab object, while bikeFree is read on its own,
    // so the flag can be true with no station to walk to.
    if (Live(point) && lab && lab->ActiveInHierarchy()) w.bikeStation = SpotOf(*point);
    w.bikeFree = free && free->ActiveInHierarchy();
  }
  for (const auto& ref : index.points) {
    const PlayerInteractionPoint* point = ref.Get();
    // A finished point that is shown again is worth standing on: it fired the last time and was hidden
    // under the keeper, so it never heard him leave (entering it again starts a new stay).
    if (!Live(point) || std::find(owned.begin(), owned.end(), point) != owned.end()) continue;
    w.interactionPoints.push_back(SpotOf(*point));
  }
  SortByDistance(w.interactionPoints, w.keeper);
  // The scene is searched only when there is no game manager at all.
  if (const auto* money = gm ? gm->Money() : scene.FindComponent<Tidewell::TwGameCurrency>()) {
    w.money = money->CurrentAmount();
  }
  if (const auto* missions = Tidewell::TwMissionsManager::Instance()) {
    // The index is taken even while the text is hidden, and it stays -1 when there is no missions
    // manager.
    w.missionIndex = missions->CurrentMissionIndex();
    const engine::SceneObject* panel = missions->_objMissionText.Get();
    const engine::TextLabel* label = missions->_txtMissionText.Get();
    if (panel && panel->ActiveInHierarchy() && label) w.missionText = label->Text();
  }
  // The waypoint: the line's target while the line is on (hidden once reached, it is still the goal).
  if (const WaypointIndicationManager* waypoints = WaypointIndicationManager::Instance()) {
    const LineTowards* line = waypoints->_lineTowards.Get();
    // The condition groups as (line && line->IsEnabled()), so a missing line gives a null target
    // and no waypoint.
    const engine::SceneObject* target = line && line->IsEnabled() ? line->Target() : nullptr;
    if (target && target->ActiveInHierarchy()) w.waypoint = target->GetTransform().Position();
  }
}

void ReadExit(const SceneIndex& index, WorldView& w) {
  for (const auto& ref : index.exits) {
    const NextLevelPoint* exit = ref.Get();
    if (!Live(exit) || exit->IsFinished()) continue;
    const engine::SceneObject* shown = exit->toEnable.Get();
    // An exit with nothing in toEnable counts as shown. The first exit in scene order that passes
    // the tests wins, not the nearest.
    if (shown && !shown->ActiveInHierarchy()) continue;
    w.exitPoint = SpotOf(*exit);
    return;
  }
}

void ReadButtons(const engine::Scene& scene, const SceneIndex& index, WorldView& w) {
  const auto* ui = scene.FindSystem<engine::UiSystem>();
  for (const auto& ref : index.buttons) {
    engine::Button* button = ref.Get();
    if (!Live(button) || !button->IsInteractable()) continue;
    const engine::Canvas* canvas = CanvasOf(button->Object());
    if (!canvas || !canvas->IsActiveAndEnabled()) continue;
    TapTarget t;
    t.object = TapHandle(&button->Object());
    t.worldSpace = canvas->RenderMode() == engine::CanvasRenderMode::WorldSpace;
    t.sortOrder = canvas->SortOrder();
    t.key = KeyOf(button->Object());
    t.name = button->Object().Name();
    if (!t.worldSpace) {
      const engine::UiRect* rect = button->Object().GetComponent<engine::UiRect>();
      // A screen-space button is tapped at a pixel, so without the UI system or a rect there is no
      // point to give and it is left out. World-space buttons skip this and keep screenPoint at
      // zero.
      if (!ui || !rect) continue;
      t.screenPoint = ui->RectOf(*rect).Center();
      // Whether a finger reaches it (nothing drawn over it) is checked when it is tapped: a hit test
      // walks the whole scene, too much for every button at every decision.
    }
    w.buttons.push_back(std::move(t));
  }
  // Top first: higher sort order, and of equal orders the later in the scene (drawn later).
  std::reverse(w.buttons.begin(), w.buttons.end());
  // The reversal above puts later buttons first, and the stable sort keeps that among equal
  // orders. Scene order A(0), B(5), C(0) becomes C, B, A and then B, C, A.
  std::stable_sort(w.buttons.begin(), w.buttons.end(),
                   [](const TapTarget& a, const TapTarget& b) { return a.sortOrder > b.sortOrder; });
}

}  // namespace

TapHandle::TapHandle(engine::SceneObject* object) : object_(object) {}

float FlatDistance(const engine::Vec3& a, const engine::Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

void SceneIndex::Refresh(const engine::Scene& scene) {
  const double now = scene.GetTime().Now();
  // With a refresh at 10.0, a call at 11.9 returns here and one at 12.0 goes on. The last test
  // lets a clock that has gone back refresh at once rather than wait to catch up.
  if (load_ == scene.LoadCount() && now - refreshedAt_ < kRefreshSeconds && now >= refreshedAt_) return;
  // Has to be worked out before load_ is overwritten below.
  const bool sameLoad = load_ == scene.LoadCount();
  const bool same = sameLoad && walkedAt_ == scene.HierarchyVersion();
  load_ = scene.LoadCount();
  // Set even when nothing changed, so the next comparison of versions also waits for the full
  // interval.
  refreshedAt_ = now;
  if (same) return;  // the walk would find what the lists hold
  walkedAt_ = scene.HierarchyVersion();
  // After a load the remembered addresses may belong to objects that are gone, and a new root
  // could reuse one of them.
  if (!sameLoad) roots_.clear();
  // What each root held at the last walk, kept where the root's subtree has not changed since.
  std::unordered_map<const engine::SceneObject*, size_t> before;
  // The old root pointers serve only as keys to compare and are not dereferenced, so a root
  // destroyed since the last walk is harmless here.
  for (size_t i = 0; i < roots_.size(); ++i) before.emplace(roots_[i].root, i);
  std::vector<RootFound> walkedNow;
  for (const engine::SceneObject* root : scene.Roots()) {
    const auto it = before.find(root);
    if (it != before.end() && roots_[it->second].version == root->TreeVersion()) {
      // Moving is fine because the old roots_ is replaced as a whole after the loop. Roots no
      // longer in the scene are dropped with it.
      walkedNow.push_back(std::move(roots_[it->second]));
      continue;
    }
    RootFound walked;
    walked.root = root;
    walked.version = root->TreeVersion();
    Walk(*root, walked.found);
    walkedNow.push_back(std::move(walked));
  }
  roots_ = std::move(walkedNow);
  // The joined lists are rebuilt even if a single root changed; patching them in place would lose
  // the scene order.
  dropPoints.clear();
  draggables.clear();
  gardens.clear();
  pads.clear();
  stations.clear();
  points.clear();
  coins.clear();
  buttons.clear();
  exits.clear();
  for (const RootFound& r : roots_) Append(r.found);
}

WorldView Read(engine::Scene& scene, SceneIndex& index) {
  index.Refresh(scene);
  WorldView w;
  ReadKeeper(scene, w);
  // Without a keeper the drag fields keep their defaults: nothing dragged, nothing catchable.
  if (w.hasKeeper) ReadDrag(scene, index, w);
  ReadShop(scene, index, w);
  ReadExit(index, w);
  ReadButtons(scene, index, w);
  return w;
}

// A new index remembers no roots, so each call pays for a walk of the whole scene.
WorldView Read(engine::Scene& scene) {
  SceneIndex index;
  return Read(scene, index);
}

}  // namespace bot
