#include "bot/BotTasks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "bot/WorldView.h"

namespace bot {

namespace {

constexpr float kHuntRange = 15.0f;  // metres: roped items go to the machine when nothing closer is catchable

bool Contains(std::string_view haystack, std::string_view needle) {
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  return it != haystack.end();
}

// Buttons the bot leaves alone: developer tools, the pause and quit buttons, and rewarded videos
// (named "...Ad"), so that a run measures the economy on money alone.
bool IsOffLimits(const TapTarget& t) {
  for (const char* word : {"debug", "cheat", "pause", "quit", "settings", "video"}) {
    if (Contains(t.name, word)) return true;
  }
  const std::string_view name = t.name;
  return name.size() >= 2 && name.substr(name.size() - 2) == "Ad";
}

bool IsCloseButton(const TapTarget& t) {
  return Contains(t.name, "close") || Contains(t.name, "back");
}

const Spot* FirstFree(const std::vector<Spot>& spots, const BotMemory& memory) {
  for (const Spot& s : spots) {
    if (!memory.Blocked(s.key)) return &s;
  }
  return nullptr;
}

// --- what the shop needs ---

// How the open gardens of one kind stand: free places left once everything already on its way there
// (on the stack, in the pen, coming out of the machine, on the ropes at the machine's yield) has
// landed, customers waiting beyond that, and that supply.
struct Demand {
  bool garden = false;  // an open garden takes the kind
  int32_t room = 0;
  int32_t wanted = 0;
  int32_t supply = 0;
};

int32_t CountOf(const std::vector<AnimalType>& types, AnimalType type) {
  return static_cast<int32_t>(std::count(types.begin(), types.end(), type));
}

int32_t YieldOf(const WorldView& v, AnimalType type) {
  for (const auto& [kind, yield] : v.yields) {
    if (kind == type) return std::max(yield, 1);
  }
  return 1;
}

// `withPen`: count the pen's creatures as on their way (false when deciding about the pen itself).
Demand DemandFor(const WorldView& v, AnimalType type, bool withPen = true) {
  Demand d;
  int32_t capacity = 0, amount = 0, waiting = 0;
  for (const GardenSpot& g : v.gardens) {
    if (g.type != type) continue;
    d.garden = true;
    capacity += g.capacity;
    amount += g.amount;
    waiting += g.waiting;
  }
  d.supply = amount + CountOf(v.stackContents, type) + CountOf(v.draggedTypes, type) * YieldOf(v, type);
  if (withPen) {
    for (const Spot& s : v.penCreatures) d.supply += s.typed && s.type == type ? 1 : 0;
    d.supply += CountOf(v.machineComing, type);
  }
  d.room = capacity - d.supply;
  d.wanted = waiting - d.supply;
  return d;
}

int32_t PenCount(const WorldView& v, AnimalType type) {
  return static_cast<int32_t>(std::count_if(v.penCreatures.begin(), v.penCreatures.end(),
                                            [type](const Spot& s) { return s.typed && s.type == type; }));
}

// The words of a kind's name as a player reads them: "CaterpillarSmall" is "caterpillar" and "small".
std::vector<std::string> NameWords(AnimalType type) {
  std::vector<std::string> words;
  for (const char* c = AnimalTypeName(type); *c; ++c) {
    const auto ch = static_cast<unsigned char>(*c);
    if (std::isupper(ch) || words.empty()) words.emplace_back();
    words.back() += static_cast<char>(std::tolower(ch));
  }
  return words;
}

bool Mentions(std::string_view text, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return Contains(text, w); });
}

// Whether the mission shown on the HUD asks for creatures of `type` to be roped ("Rope 2 ladybugs"):
// every word of its name is there, and no kind whose name says more is there too ("Rope 3 small
// caterpillars" asks for small caterpillars, not for caterpillars).
bool AskedToRope(const WorldView& v, AnimalType type) {
  if (!Contains(v.missionText, "rope")) return false;
  const std::vector<std::string> words = NameWords(type);
  if (!Mentions(v.missionText, words)) return false;
  for (int32_t k = 0;; ++k) {
    const auto other = static_cast<AnimalType>(k);
    if (std::string_view(AnimalTypeName(other)).find('(') != std::string_view::npos)
      break;  // past the last kind
    if (other == type) continue;
    const std::vector<std::string> more = NameWords(other);
    const bool says_more =
        more.size() > words.size() && std::all_of(words.begin(), words.end(), [&](const auto& w) {
          return std::find(more.begin(), more.end(), w) != more.end();
        });
    if (says_more && Mentions(v.missionText, more)) return false;
  }
  return true;
}

// The creature or part to rope next, by groups, nearest first in each: portal parts; the creatures
// the mission asks for; creatures customers wait for (the kind with the least already on its way
// first); creatures for a garden that stands empty (customers come for what a garden shows); creatures
// a garden has room for; a creature no open garden takes only where the mission points (the tutorial
// asks for a few), one at a time and only while no pad is for sale (its garden may be behind one:
// bought first, it takes them; roped first, they fill the pen and then the stack for good); untyped
// things (a bare scene); last, with the ropes empty, a spare of a kind the shop sells.
const Spot* ChoosePrey(const WorldView& v, const BotMemory& m) {
  constexpr float kNearWaypoint = 12.0f;
  // With nothing better to do the keeper still ropes a few of a kind the shop sells (a mission may ask
  // for a drop while the gardens are full), as long as the pen keeps few of them.
  constexpr int32_t kSparesInPen = 3;
  enum Group { kPart, kAsked, kWanted, kEmptyGarden, kRoom, kOther, kSpare, kGroups };
  const Spot* best[kGroups] = {};
  int32_t leastSupply = 0;
  const bool padForSale = !v.purchasablePads.empty();
  for (const Spot& s : v.catchable) {  // nearest first
    if (m.Blocked(s.key)) continue;
    Group group = kOther;
    if (s.portalPart) {
      group = kPart;
    } else if (s.typed) {
      const Demand d = DemandFor(v, s.type);
      const bool oneWithoutGarden = !d.garden && !padForSale && CountOf(v.draggedTypes, s.type) == 0;
      if (AskedToRope(v, s.type) && (d.garden ? d.room > 0 : oneWithoutGarden)) {
        if (!best[kAsked]) best[kAsked] = &s;
        continue;
      }
      if (d.garden && d.room > 0 && d.wanted > 0) {
        if (!best[kWanted] || d.supply < leastSupply) {
          best[kWanted] = &s;
          leastSupply = d.supply;
        }
        continue;
      }
      if (d.garden && d.room > 0) {
        group = d.supply == 0 ? kEmptyGarden : kRoom;
      } else if (oneWithoutGarden && v.waypoint && FlatDistance(*v.waypoint, s.position) <= kNearWaypoint) {
        group = kRoom;
      } else if (d.garden && v.dragged == 0 &&
                 PenCount(v, s.type) + CountOf(v.machineComing, s.type) < kSparesInPen) {
        group = kSpare;
      } else {
        continue;
      }
    }
    if (!best[group]) best[group] = &s;
  }
  for (const Spot* s : best) {
    if (s) return s;
  }
  return nullptr;
}

// Whether money may go on pads and upgrades: once the shop has something to sell. A level entered
// with the last level's money opens with every garden empty; its first creatures come first (the
// first sale waits for them, not for the pads).
bool ShopHasStock(const WorldView& v) {
  bool open = false;
  for (const GardenSpot& g : v.gardens) {
    if (g.amount > 0) return true;
    open = true;
  }
  return !open || v.dragged > 0 || v.stackCount > 0 || !v.penCreatures.empty();
}

// A shrunk creature worth picking up: its kind has room in an open garden (untyped ones always).
bool WorthStacking(const WorldView& v, const Spot& s) {
  if (!s.typed) return true;
  const Demand d = DemandFor(v, s.type, false);
  return d.garden && d.room > 0;
}

// --- taps ---

// One tap per frame on the topmost canvas's buttons, a menu's other buttons before its close button.
// A button tapped again and again (a toggle, something that stays) waits longer each time.
class TapButtons final : public BotTask {
 public:
  const char* Name() const override { return "TapButtons"; }
  static constexpr double kCoveredWait = 1.0;  // seconds before a covered button is tried again

  Kind GetKind() const override { return Kind::Taps; }
  bool CanDo(const WorldView& view, const BotMemory& memory) const override {
    return Next(view, memory) != nullptr;
  }
  void Step(const WorldView& view, BotActions& act) override {
    const TapTarget* t = Next(view, act.Memory());
    if (!t) return;
    if (!act.Tap(*t)) {
      waitUntil_[t->key] = act.Memory().now + kCoveredWait;  // under a popup: after it, perhaps
      return;
    }
    const int32_t n = ++taps_[t->key];
    waitUntil_[t->key] = act.Memory().now + std::min(60.0, 1.0 * std::pow(2.0, std::min(n, 6)));
  }

 private:
  bool Ready(const TapTarget& t, const BotMemory& memory) const {
    if (IsOffLimits(t)) return false;
    const auto it = waitUntil_.find(t.key);
    return it == waitUntil_.end() || memory.now >= it->second;
  }
  const TapTarget* Next(const WorldView& view, const BotMemory& memory) const {
    const TapTarget* close = nullptr;
    for (size_t i = 0; i < view.buttons.size(); ++i) {
      const TapTarget& t = view.buttons[i];
      if (close && t.sortOrder < close->sortOrder) break;  // a lower canvas: finish the top one first
      if (!Ready(t, memory)) continue;
      if (!IsCloseButton(t)) return &t;
      if (!close) close = &t;
    }
    return close;
  }

  std::map<uint64_t, int32_t> taps_;
  std::map<uint64_t, double> waitUntil_;
};

// --- walks ---

class DeliverDragged final : public BotTask {
 public:
  const char* Name() const override { return "DeliverDragged"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    if (v.dragged == 0 || !FirstFree(v.dropPoints, m)) return false;
    if (v.draggingPortalPart) return true;  // the level's way out: nothing else is worth the detour
    // With creatures on the stack the keeper heads for the shop anyway (the drop point is on his way to
    // the gardens); staying for a prey nearby would hand the walk to the stack's unloading and back
    // again, frame after frame.
    if (v.stackCount > 0) return true;
    // Once on his way, a prey has to be clearly nearer to turn him back: at the edge of the range a
    // step towards the drop point and a step towards the coins beside it took turns, and he stood.
    const Spot* prey = ChoosePrey(v, m);
    const float range = delivering_ ? kHuntRange * 0.6f : kHuntRange;
    delivering_ = v.ropesFull || !prey || FlatDistance(prey->position, v.keeper) > range;
    return delivering_;
  }
  void Step(const WorldView& v, BotActions& act) override {
    const Spot* point = FirstFree(v.dropPoints, act.Memory());
    act.WalkTo(point->position, point->key, 0.25f);
  }

 private:
  mutable bool delivering_ = false;
};

class UnloadStack final : public BotTask {
 public:
  const char* Name() const override { return "UnloadStack"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    return v.stackCount > 0 && (v.stackFull || !PenToCollect(v, m) || CustomersWait(v)) && Garden(v, m);
  }
  void Step(const WorldView& v, BotActions& act) override {
    const GardenSpot* g = Garden(v, act.Memory());
    act.WalkTo(g->position, g->key, 0.3f);
  }

 private:
  static bool PenToCollect(const WorldView& v, const BotMemory& m) {
    for (const Spot& s : v.penCreatures) {
      if (!m.Blocked(s.key) && WorthStacking(v, s)) return true;
    }
    return false;
  }
  // Customers stand at a garden of a carried kind that has nothing for them.
  static bool CustomersWait(const WorldView& v) {
    for (const GardenSpot& g : v.gardens) {
      if (g.waiting > g.amount && CountOf(v.stackContents, g.type) > 0) return true;
    }
    return false;
  }
  // The nearest open garden, not full, for the topmost type that has one.
  static const GardenSpot* Garden(const WorldView& v, const BotMemory& m) {
    for (AnimalType type : v.stackTypes) {
      const GardenSpot* best = nullptr;
      for (const GardenSpot& g : v.gardens) {
        if (g.type != type || g.full || m.Blocked(g.key)) continue;
        if (!best || FlatDistance(g.position, v.keeper) < FlatDistance(best->position, v.keeper)) best = &g;
      }
      if (best) return best;
    }
    return nullptr;
  }
};

// Remembers how long the keeper has stood at one goal; a goal that is still wanted after `linger`
// seconds there is given up for `rest` seconds (a coin that landed on a standing keeper is picked
// only when he walks onto it again; a creature that will not be roped). `linger` 0: never.
class Lingering {
 public:
  Lingering(double linger, double rest) : linger_(linger), rest_(rest) {}
  void Arrived(uint64_t key, BotMemory& memory) {
    if (linger_ <= 0) return;
    if (key != key_) {
      key_ = key;
      since_ = memory.now;
    } else if (memory.now - since_ >= linger_) {
      memory.Block(key, rest_);
      key_ = 0;
    }
  }
  void Away() { key_ = 0; }

 private:
  double linger_;
  double rest_;
  uint64_t key_ = 0;
  double since_ = 0;
};

// Walks onto the nearest spot of a list while `enabled` says so.
class WalkToNearest final : public BotTask {
 public:
  using Pick = const std::vector<Spot>& (*)(const WorldView&);
  using Enabled = bool (*)(const WorldView&);
  using Wanted = bool (*)(const WorldView&, const Spot&);
  WalkToNearest(const char* name, Pick pick, Enabled enabled, float arrival, double linger = 0,
                double rest = 0, Wanted wanted = nullptr)
      : name_(name),
        pick_(pick),
        enabled_(enabled),
        wanted_(wanted),
        arrival_(arrival),
        lingering_(linger, rest) {}

  const char* Name() const override { return name_; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    return v.hasKeeper && enabled_(v) && First(v, m);
  }
  void Step(const WorldView& v, BotActions& act) override {
    const Spot* s = First(v, act.Memory());
    if (FlatDistance(s->position, v.keeper) <= arrival_ + 0.1f) {
      lingering_.Arrived(s->key, act.Memory());
    } else {
      lingering_.Away();
    }
    act.WalkTo(s->position, s->key, arrival_);
  }

 private:
  const Spot* First(const WorldView& v, const BotMemory& m) const {
    for (const Spot& s : pick_(v)) {
      if (!m.Blocked(s.key) && (!wanted_ || wanted_(v, s))) return &s;
    }
    return nullptr;
  }

  const char* name_;
  Pick pick_;
  Enabled enabled_;
  Wanted wanted_;
  float arrival_;
  Lingering lingering_;
};

// Stands on the reception's point while customers wait there to pay (the point's ring fills while
// the keeper stays).
class ServeReception final : public BotTask {
 public:
  const char* Name() const override { return "ServeReception"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    return v.hasKeeper && v.reception && !m.Blocked(v.reception->key);
  }
  void Step(const WorldView& v, BotActions& act) override {
    if (FlatDistance(v.reception->position, v.keeper) <= 0.3f) {
      act.Stand();
      return;
    }
    act.WalkTo(v.reception->position, v.reception->key, 0.25f);
  }
};

// Walks onto a spot and stays on it for `stand` seconds (an interaction point's ring takes 2), then
// calls Finished (by default: the spot is marked, to be left alone for a while). The keeper is on the
// spot once within `on` metres and stays on it while within kStillOn, standing: the points' triggers
// are wider than that, and a keeper the physics nudges off the centre who walked back in each time
// would start his stay afresh each time and never finish it. A spot not finished within kGiveUp
// seconds of being chosen is finished all the same, so that no spot holds the bot for good.
class StandOnSpot : public BotTask {
 public:
  static constexpr float kStillOn = 0.8f;
  static constexpr double kGiveUp = 30.0;

  void Step(const WorldView& v, BotActions& act) override {
    const Spot* s = Target(v, act.Memory());
    BotMemory& m = act.Memory();
    // A new spot, or the same one after other tasks had the keeper: a new visit.
    if (s->key != visiting_ || m.now - lastStep_ > kResumeGap) {
      visiting_ = s->key;
      chosenAt_ = m.now;
      arrivedAt_ = -1;
    }
    lastStep_ = m.now;
    const float distance = FlatDistance(s->position, v.keeper);
    if (arrivedAt_ >= 0 && distance > kStillOn) arrivedAt_ = -1;  // he left it
    if (arrivedAt_ < 0 && distance <= on_) arrivedAt_ = m.now;
    if ((arrivedAt_ >= 0 && m.now - arrivedAt_ >= stand_) || m.now - chosenAt_ >= kGiveUp) {
      visiting_ = 0;
      act.Stand();
      Finished(*s, m);
      return;
    }
    if (arrivedAt_ >= 0) {
      act.Stand();
    } else {
      act.WalkTo(s->position, s->key, on_ - 0.05f);
    }
  }

 protected:
  StandOnSpot(double stand, float on) : stand_(stand), on_(on) {}
  virtual const Spot* Target(const WorldView& v, const BotMemory& m) const = 0;
  virtual void Finished(const Spot& s, BotMemory& m) { m.Mark(s.key); }

 private:
  static constexpr double kResumeGap = 1.0;  // seconds without a step that end a visit

  double stand_;
  float on_;
  uint64_t visiting_ = 0;
  double chosenAt_ = 0;
  double arrivedAt_ = -1;
  double lastStep_ = -1e9;
};

// A station's point, long enough for its menu to open.
class VisitUpgrades final : public StandOnSpot {
 public:
  static constexpr double kRevisit = 45.0;  // seconds before the same station is visited again

  VisitUpgrades() : StandOnSpot(3.0, 0.3f) {}
  const char* Name() const override { return "VisitUpgrades"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    return v.money > 0 && (ShopHasStock(v) || v.waypoint) && Target(v, m);
  }

 private:
  // While the mission's arrow is shown only the station it points at is visited (the tutorial asks
  // for one upgrade at a time, and money spent elsewhere would not count), and that one more often.
  const Spot* Target(const WorldView& v, const BotMemory& m) const override {
    for (const Spot& s : v.upgradeStations) {
      if (m.Blocked(s.key)) continue;
      if (v.waypoint) {
        if (FlatDistance(*v.waypoint, s.position) <= kAtWaypoint && m.SinceMarked(s.key) >= kRevisitPointed)
          return &s;
        continue;
      }
      if (m.SinceMarked(s.key) >= kRevisit) return &s;
    }
    return nullptr;
  }
  static constexpr float kAtWaypoint = 3.0f;
  static constexpr double kRevisitPointed = 12.0;
};

// Another point (a zone's upgrade), until its ring has filled.
class UseInteractionPoints final : public StandOnSpot {
 public:
  static constexpr double kRevisit = 30.0;

  UseInteractionPoints() : StandOnSpot(3.0, 0.3f) {}
  const char* Name() const override { return "UseInteractionPoints"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override { return v.hasKeeper && Target(v, m); }

 private:
  const Spot* Target(const WorldView& v, const BotMemory& m) const override {
    for (const Spot& s : v.interactionPoints) {
      if (!m.Blocked(s.key) && m.SinceMarked(s.key) >= kRevisit) return &s;
    }
    return nullptr;
  }
};

// The bike station's point while its bike stands there: the free ride once, then (with videos allowed)
// a ride each time the bike is back. The ride itself starts when the keeper next goes hunting.
class RideBike final : public StandOnSpot {
 public:
  static constexpr double kRevisit = 20.0;  // seconds before the point is tried again (a video not paid)

  explicit RideBike(bool watchAds) : StandOnSpot(2.0, 0.3f), watchAds_(watchAds) {}
  const char* Name() const override { return "RideBike"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    return v.hasKeeper && (v.bikeFree || watchAds_) && Target(v, m);
  }

 private:
  const Spot* Target(const WorldView& v, const BotMemory& m) const override {
    if (!v.bikeStation || m.Blocked(v.bikeStation->key) || m.SinceMarked(v.bikeStation->key) < kRevisit)
      return nullptr;
    return &*v.bikeStation;
  }

  bool watchAds_;
};

// The mission's arrow: walk to its target and stay a little (it may be a point to stand on), then
// leave that target alone for a while.
class FollowWaypoint final : public StandOnSpot {
 public:
  static constexpr double kStay = 8.0;  // seconds at the target before it is left for a while
  static constexpr double kRest = 30.0;

  FollowWaypoint() : StandOnSpot(kStay, 0.45f) {}
  const char* Name() const override { return "FollowWaypoint"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    return v.hasKeeper && v.waypoint && !m.Blocked(KeyOf(*v.waypoint));
  }

 private:
  const Spot* Target(const WorldView& v, const BotMemory&) const override {
    target_ = Spot{*v.waypoint, KeyOf(*v.waypoint)};
    return &target_;
  }
  void Finished(const Spot& s, BotMemory& m) override { m.Block(s.key, kRest); }
  // The target's position rounded to half metres: the same target keeps its key.
  static uint64_t KeyOf(const engine::Vec3& p) {
    const auto q = [](float f) {
      return static_cast<uint64_t>(static_cast<int64_t>(std::lround(f * 2)) & 0xFFFFF);
    };
    return (uint64_t{1} << 63) | (q(p.x) << 40) | (q(p.y) << 20) | q(p.z);
  }
  mutable Spot target_;
};

// Goes near the nearest creature the keeper may rope and keeps near it: the weapon aims and throws by
// itself while the keeper stands close.
class Hunt final : public BotTask {
 public:
  const char* Name() const override { return "Hunt"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    return !v.ropesFull && ChoosePrey(v, m);
  }
  void Step(const WorldView& v, BotActions& act) override {
    const Spot* prey = ChoosePrey(v, act.Memory());
    if (FlatDistance(prey->position, v.keeper) <= kNear + 0.5f) {
      lingering_.Arrived(prey->key, act.Memory());
    } else {
      lingering_.Away();
    }
    act.WalkTo(prey->position, prey->key, kNear);
  }

 private:
  static constexpr float kNear = 2.0f;  // metres: close enough for the weapon, not on top of it
  Lingering lingering_{10.0, 15.0};
};

// The way to the next level, once shown: walk onto it and stay until the level ends.
class FinishLevel final : public BotTask {
 public:
  const char* Name() const override { return "FinishLevel"; }
  bool CanDo(const WorldView& v, const BotMemory&) const override { return v.hasKeeper && v.exitPoint; }
  void Step(const WorldView& v, BotActions& act) override {
    if (FlatDistance(v.exitPoint->position, v.keeper) <= 0.4f) {
      act.Stand();
      return;
    }
    act.WalkTo(v.exitPoint->position, v.exitPoint->key, 0.3f);
  }
};

}  // namespace

std::vector<std::unique_ptr<BotTask>> DefaultTasks(const BotOptions& options) {
  std::vector<std::unique_ptr<BotTask>> tasks;
  tasks.push_back(std::make_unique<TapButtons>());
  tasks.push_back(std::make_unique<FinishLevel>());
  tasks.push_back(std::make_unique<DeliverDragged>());
  tasks.push_back(std::make_unique<UnloadStack>());
  tasks.push_back(std::make_unique<WalkToNearest>(
      "CollectPen", [](const WorldView& v) -> const std::vector<Spot>& { return v.penCreatures; },
      [](const WorldView& v) { return !v.stackFull; }, 0.5f, 4.0, 10.0, &WorthStacking));
  tasks.push_back(std::make_unique<WalkToNearest>(
      "CollectCoins", [](const WorldView& v) -> const std::vector<Spot>& { return v.coins; },
      [](const WorldView&) { return true; }, 0.25f, 1.5, 3.0));
  tasks.push_back(std::make_unique<ServeReception>());
  tasks.push_back(std::make_unique<WalkToNearest>(
      "BuyPads", [](const WorldView& v) -> const std::vector<Spot>& { return v.purchasablePads; },
      [](const WorldView& v) { return v.money > 0 && ShopHasStock(v); }, 0.3f));
  tasks.push_back(std::make_unique<RideBike>(options.watchAds));
  tasks.push_back(std::make_unique<UseInteractionPoints>());
  tasks.push_back(std::make_unique<VisitUpgrades>());
  tasks.push_back(std::make_unique<FollowWaypoint>());
  tasks.push_back(std::make_unique<Hunt>());
  return tasks;
}

}  // namespace bot
