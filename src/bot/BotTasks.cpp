#include "bot/BotTasks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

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
    const Spot* prey = FirstFree(v.catchable, m);
    return v.ropesFull || !prey || FlatDistance(prey->position, v.keeper) > kHuntRange;
  }
  void Step(const WorldView& v, BotActions& act) override {
    const Spot* point = FirstFree(v.dropPoints, act.Memory());
    act.WalkTo(point->position, point->key, 0.25f);
  }
};

class UnloadStack final : public BotTask {
 public:
  const char* Name() const override { return "UnloadStack"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    return v.stackCount > 0 && (v.stackFull || !FirstFree(v.penCreatures, m)) && Garden(v, m);
  }
  void Step(const WorldView& v, BotActions& act) override {
    const GardenSpot* g = Garden(v, act.Memory());
    act.WalkTo(g->position, g->key, 0.3f);
  }

 private:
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
  WalkToNearest(const char* name, Pick pick, Enabled enabled, float arrival, double linger = 0,
                double rest = 0)
      : name_(name), pick_(pick), enabled_(enabled), arrival_(arrival), lingering_(linger, rest) {}

  const char* Name() const override { return name_; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    return v.hasKeeper && enabled_(v) && FirstFree(pick_(v), m);
  }
  void Step(const WorldView& v, BotActions& act) override {
    const Spot* s = FirstFree(pick_(v), act.Memory());
    if (FlatDistance(s->position, v.keeper) <= arrival_ + 0.1f) {
      lingering_.Arrived(s->key, act.Memory());
    } else {
      lingering_.Away();
    }
    act.WalkTo(s->position, s->key, arrival_);
  }

 private:
  const char* name_;
  Pick pick_;
  Enabled enabled_;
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

// Stands on a station's point long enough for its menu to open, then leaves it alone for a while.
class VisitUpgrades final : public BotTask {
 public:
  static constexpr double kStand = 3.0;     // seconds on the point (the ring takes 2)
  static constexpr double kRevisit = 45.0;  // seconds before the same station is visited again

  const char* Name() const override { return "VisitUpgrades"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override { return v.money > 0 && Station(v, m); }
  void Step(const WorldView& v, BotActions& act) override {
    const Spot* s = Station(v, act.Memory());
    if (FlatDistance(s->position, v.keeper) > 0.3f) {
      standing_ = 0;
      act.WalkTo(s->position, s->key, 0.25f);
      return;
    }
    if (standing_ != s->key) {
      standing_ = s->key;
      since_ = act.Memory().now;
    }
    act.Stand();
    if (act.Memory().now - since_ >= kStand) {
      act.Memory().Mark(s->key);
      standing_ = 0;
    }
  }

 private:
  static const Spot* Station(const WorldView& v, const BotMemory& m) {
    for (const Spot& s : v.upgradeStations) {
      if (!m.Blocked(s.key) && m.SinceMarked(s.key) >= kRevisit) return &s;
    }
    return nullptr;
  }
  uint64_t standing_ = 0;
  double since_ = 0;
};

// Stands on a point (a zone's upgrade) until its ring has filled, then leaves it be for a while.
class UseInteractionPoints final : public BotTask {
 public:
  static constexpr double kStand = 3.0;
  static constexpr double kRevisit = 30.0;

  const char* Name() const override { return "UseInteractionPoints"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override { return v.hasKeeper && Point(v, m); }
  void Step(const WorldView& v, BotActions& act) override {
    const Spot* s = Point(v, act.Memory());
    if (FlatDistance(s->position, v.keeper) > 0.3f) {
      standing_ = 0;
      act.WalkTo(s->position, s->key, 0.25f);
      return;
    }
    if (standing_ != s->key) {
      standing_ = s->key;
      since_ = act.Memory().now;
    }
    act.Stand();
    if (act.Memory().now - since_ >= kStand) {
      act.Memory().Mark(s->key);
      standing_ = 0;
    }
  }

 private:
  static const Spot* Point(const WorldView& v, const BotMemory& m) {
    for (const Spot& s : v.interactionPoints) {
      if (!m.Blocked(s.key) && m.SinceMarked(s.key) >= kRevisit) return &s;
    }
    return nullptr;
  }
  uint64_t standing_ = 0;
  double since_ = 0;
};

// The mission's arrow: walk to its target and stay a little (it may be a point to stand on).
class FollowWaypoint final : public BotTask {
 public:
  static constexpr double kStay = 8.0;  // seconds at the target before it is left for a while

  const char* Name() const override { return "FollowWaypoint"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    return v.hasKeeper && v.waypoint && !m.Blocked(KeyOf(*v.waypoint));
  }
  void Step(const WorldView& v, BotActions& act) override {
    const uint64_t key = KeyOf(*v.waypoint);
    if (FlatDistance(*v.waypoint, v.keeper) > 0.5f) {
      arrived_ = 0;
      act.WalkTo(*v.waypoint, key, 0.4f);
      return;
    }
    if (arrived_ != key) {
      arrived_ = key;
      since_ = act.Memory().now;
    }
    act.Stand();
    if (act.Memory().now - since_ >= kStay) act.Memory().Block(key, 30.0);
  }

 private:
  // The target's position rounded to half metres: the same target keeps its key.
  static uint64_t KeyOf(const engine::Vec3& p) {
    const auto q = [](float f) {
      return static_cast<uint64_t>(static_cast<int64_t>(std::lround(f * 2)) & 0xFFFFF);
    };
    return (uint64_t{1} << 63) | (q(p.x) << 40) | (q(p.y) << 20) | q(p.z);
  }
  uint64_t arrived_ = 0;
  double since_ = 0;
};

// Goes near the nearest creature the keeper may rope and keeps near it: the weapon aims and throws by
// itself while the keeper stands close.
class Hunt final : public BotTask {
 public:
  const char* Name() const override { return "Hunt"; }
  bool CanDo(const WorldView& v, const BotMemory& m) const override {
    return !v.ropesFull && FirstFree(v.catchable, m);
  }
  void Step(const WorldView& v, BotActions& act) override {
    const Spot* prey = FirstFree(v.catchable, act.Memory());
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

}  // namespace

std::vector<std::unique_ptr<BotTask>> DefaultTasks() {
  std::vector<std::unique_ptr<BotTask>> tasks;
  tasks.push_back(std::make_unique<TapButtons>());
  tasks.push_back(std::make_unique<DeliverDragged>());
  tasks.push_back(std::make_unique<UnloadStack>());
  tasks.push_back(std::make_unique<WalkToNearest>(
      "CollectPen", [](const WorldView& v) -> const std::vector<Spot>& { return v.penCreatures; },
      [](const WorldView& v) { return !v.stackFull; }, 0.5f, 4.0, 10.0));
  tasks.push_back(std::make_unique<WalkToNearest>(
      "CollectCoins", [](const WorldView& v) -> const std::vector<Spot>& { return v.coins; },
      [](const WorldView&) { return true; }, 0.25f, 1.5, 3.0));
  tasks.push_back(std::make_unique<ServeReception>());
  tasks.push_back(std::make_unique<WalkToNearest>(
      "BuyPads", [](const WorldView& v) -> const std::vector<Spot>& { return v.purchasablePads; },
      [](const WorldView& v) { return v.money > 0; }, 0.3f));
  tasks.push_back(std::make_unique<UseInteractionPoints>());
  tasks.push_back(std::make_unique<VisitUpgrades>());
  tasks.push_back(std::make_unique<FollowWaypoint>());
  tasks.push_back(std::make_unique<Hunt>());
  return tasks;
}

}  // namespace bot
