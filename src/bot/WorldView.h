#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class Scene;
class SceneObject;
}  // namespace engine
class DragDropPoint;
class DraggableItem;
class NextLevelPoint;
class PickableCoin;
class PlayerInteractionPoint;
class PurchasableArea;
class ShrinkedArea;
class UpgradeArea;

namespace bot {

class SceneInputSink;

// The button a tap goes to. Only the input sink can reach the object: tasks see where it is, not what
// it is, so they cannot call the game through it.
class TapHandle {
 public:
  TapHandle() = default;
  explicit TapHandle(engine::SceneObject* object);

 private:
  friend class SceneInputSink;
  engine::Ref<engine::SceneObject> object_;
};

// A button the player may tap: interactable, on an active canvas. Whether something is drawn over it
// (a popup) is found out by the tap itself: the input sink refuses a tap that would land elsewhere.
struct TapTarget {
  TapHandle object;                // the button's object (world-space canvases are hit there)
  engine::Vec2 screenPoint{0, 0};  // pixels, where a finger would land (screen-space canvases)
  bool worldSpace = false;
  int32_t sortOrder = 0;  // of its canvas; higher is drawn on top
  uint64_t key = 0;       // stable while the button lives (its handle)
  std::string name;
};

// A place to walk to, with a key that stays the same while the thing lives.
struct Spot {
  engine::Vec3 position{0, 0, 0};
  uint64_t key = 0;
  // What the thing is, where the player can tell: a creature's kind (wild or shrunk), a portal part.
  bool typed = false;
  AnimalType type = AnimalType::Ant;
  bool portalPart = false;
};

struct GardenSpot {
  engine::Vec3 position{0, 0, 0};
  AnimalType type = AnimalType::Ant;
  bool full = false;
  uint64_t key = 0;
  int32_t amount = 0;  // creatures in it (its sign reads "amount / capacity")
  int32_t capacity = 0;
  int32_t waiting = 0;  // customers queued at it
};

// What the player can see this frame: where things are, what is carried, what the HUD says. Read from
// the scene by Read() through const queries only; the bot decides on this and nothing else.
struct WorldView {
  double now = 0;  // seconds of game time
  bool hasKeeper = false;
  engine::Vec3 keeper{0, 0, 0};
  bool keeperCanMove = false;

  int32_t dragged = 0;                   // items on the keeper's ropes
  std::vector<AnimalType> draggedTypes;  // the kinds of the creatures among them
  bool draggingPortalPart = false;
  bool ropesFull = false;        // every rope is out
  std::vector<Spot> dropPoints;  // where the first dragged item can be handed over, nearest first

  std::vector<Spot> penCreatures;  // shrunk creatures in the machine's pen (or flying into it)
  // What the machine will still put out, one entry per shrunk creature: the creatures waiting at it
  // and in its slot at their yield (its menu shows the yields).
  std::vector<AnimalType> machineComing;
  std::vector<std::pair<AnimalType, int32_t>> yields;  // the machine's yield per kind, where it has one
  int32_t stackCount = 0;
  bool stackFull = false;
  std::vector<AnimalType> stackTypes;     // distinct types on the stack, top first
  std::vector<AnimalType> stackContents;  // every creature's type, top first
  std::vector<GardenSpot> gardens;        // open gardens

  std::vector<Spot> catchable;           // what the keeper may rope now (wild creatures, portal parts)
  std::vector<Spot> coins;               // coins lying on the floor, nearest first
  std::optional<Spot> reception;         // where the keeper stands to serve customers waiting to pay
  std::vector<Spot> purchasablePads;     // areas for sale
  std::vector<Spot> upgradeStations;     // enabled stations: where the keeper stands to open the menu
  std::vector<Spot> interactionPoints;   // other points to stand on (a zone's upgrade), nearest first
  std::optional<engine::Vec3> waypoint;  // the mission's target, while its arrow is shown
  std::optional<Spot> exitPoint;         // the way to the next level, once shown
  // The bike station's point, while its bike stands at the station (no ride running); whether the
  // station's badge says the ride is free.
  std::optional<Spot> bikeStation;
  bool bikeFree = false;

  std::vector<TapTarget> buttons;  // buttons that may be tapped, topmost canvas first
  int32_t money = 0;
  int32_t missionIndex = -1;
  std::string missionText;  // the HUD's mission instruction while it is shown
};

// What SceneIndex lists, in scene order: of the whole scene, or found under one root.
struct SceneIndexLists {
  std::vector<engine::Ref<DragDropPoint>> dropPoints;
  std::vector<engine::Ref<DraggableItem>> draggables;  // wild creatures, portal parts
  std::vector<engine::Ref<ShrinkedArea>> gardens;
  std::vector<engine::Ref<PurchasableArea>> pads;
  std::vector<engine::Ref<UpgradeArea>> stations;
  std::vector<engine::Ref<PlayerInteractionPoint>> points;
  std::vector<engine::Ref<PickableCoin>> coins;
  std::vector<engine::Ref<engine::Button>> buttons;
  std::vector<engine::Ref<NextLevelPoint>> exits;
};

// The scene's components of the kinds the view lists, found by one walk of the scene (inactive ones
// too, so pooled objects are known before they are first used) at a load and then every
// `kRefreshSeconds` of game time: walking the whole scene at every decision would cost more than
// the rest of the frame. A refresh walks only the root objects whose subtree changed since the last
// one (their tree version), and takes what it found under the others from then: the lists come out
// as one walk would give them. Destroyed entries read as empty.
class SceneIndex : public SceneIndexLists {
 public:
  static constexpr double kRefreshSeconds = 2.0;

  void Refresh(const engine::Scene& scene);

 private:
  using Lists = SceneIndexLists;
  struct RootFound {
    const engine::SceneObject* root = nullptr;
    uint64_t version = 0;  // the root's tree version when it was walked
    Lists found;
  };
  void Walk(const engine::SceneObject& object, Lists& out);
  void Append(const Lists& found);

  // The lists each concrete component type belongs in (bits in the order of the lists above), worked
  // out once per type (looked up, never walked).
  std::unordered_map<const std::type_info*, uint32_t> listsByType_;
  int load_ = -1;
  double refreshedAt_ = 0;
  uint64_t walkedAt_ = ~uint64_t{0};  // the scene's hierarchy version of the last walk
  std::vector<RootFound> roots_;      // by root, in the order of the last walk
};

// Fills a view from the scene (queries only: no gameplay operation is called), refreshing `index`
// when it is due.
WorldView Read(engine::Scene& scene, SceneIndex& index);
// The same with a fresh index (tests, one-off reads).
WorldView Read(engine::Scene& scene);
// Refreshes only the clock and the keeper's position and freedom (cheap: no walk of the scene when
// the game manager knows the keeper).
void ReadKeeper(const engine::Scene& scene, WorldView& view);

// Metres on the floor plane (y ignored).
float FlatDistance(const engine::Vec3& a, const engine::Vec3& b);

}  // namespace bot
