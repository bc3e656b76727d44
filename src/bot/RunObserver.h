#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/core/Callback.h"
#include "engine/core/Handle.h"

namespace engine {
class RecordingAnalytics;
class Scene;
}  // namespace engine
namespace Tidewell {
class TwGameCurrency;
}
class DraggableItem;
class MoneySpawner;
class WorkerController;

namespace bot {

// What happened during a run, counted by watching only: analytics calls, channels the game raises
// (listened to, never raised), notifications of components and read-only queries.
struct RunCounters {
  int64_t creaturesCaught = 0;   // wild creatures that started being dragged
  int64_t creaturesDropped = 0;  // wild creatures that reached the machine's drop target
  int64_t shrunkCreated = 0;     // shrunk creatures that appeared in the machine's pen
  int64_t stacked = 0;           // shrunk creatures added to the keeper's stack
  int64_t placedInGardens = 0;   // shrunk creatures landed in gardens (the keeper's and the workers')
  int64_t workersHired = 0;      // workers started, once per worker and level played
  int64_t workerDeliveries = 0;  // shrunk creatures the gardens took off workers' stacks
  int64_t sold = 0;
  int64_t moneyCollected = 0;  // money credited from coins (top-ups not included)
  int64_t customersSpawned = 0;
  int64_t maxCustomersInShop = 0;
  int64_t missionsCompleted = 0;  // missions started and then completed (the analytics' steps)
  int64_t missionsJumped = 0;     // missions passed over by a jump of the mission index
  int64_t coinsRequested = 0;     // money the spawners were asked to pay out as coins
  int64_t coinsSpawned = 0;       // the values of the coins they put out
  int64_t bikeRides = 0;          // activations of the bike station (free or paid by a video)
};

// Game-time seconds of the first time each moment of a session happened (negative: not yet).
struct RunMoments {
  double firstCaught = -1;
  double firstSold = -1;
  double customersOn = -1;   // the customers' spawning switched on (the tutorial's shop phase ends)
  double firstUpgrade = -1;  // a keeper or machine upgrade bought
  double playerLevel2 = -1;
  double gateOpen = -1;
  double portalComplete = -1;
  double nextLevel = -1;  // the next level was reached (the scene reloaded into it)
};

// One level as played in the run: when it was entered and left, how far its missions got (past the
// last mission: the list was done) and what happened in it. Game-time seconds; negative: not yet.
struct LevelRecord {
  int32_t levelIndex = 0;     // the level counter
  int32_t missionIndex = -1;  // the furthest mission index
  int32_t missionCount = 0;
  double entered = 0;   // game time of the load that entered it (or of the run's first load)
  double endedAt = -1;  // game time of the load that left it; negative while it is being played
  int64_t missionsCompleted = 0;
  int64_t missionsJumped = 0;
  int64_t sold = 0;
  int64_t moneyCollected = 0;
  double longestStall = 0;  // the longest stretch without progress while in this level
  double longestStallFrom = 0;
  double firstSold = -1;
  double gateOpen = -1;  // the first frame its gate was seen open
};

// Watches a scene frame by frame: keeps the counters, checks the invariants the game must keep
// (money never negative, gardens and stacks within capacity) and keeps ledgers that restart at
// every scene load:
//   money            = money at the load + coins credited + top-ups - payments
//   creatures dropped = the analytics manager's drop counter
//   the money last announced on the money-changed channel = the money held
//   coins put out by the money spawners = the amounts they were asked for once every payout is
//                      done (no more while some are running)
// Anything that breaks is recorded once as an error, with the analytics' error events.
// Call AfterFrame() after every frame of the scene; Finish() before reading the result.
class RunObserver {
 public:
  // `analytics` is the recorder the scene's analytics SDK feeds (through a tee); both outlive this.
  RunObserver(engine::Scene& scene, const engine::RecordingAnalytics& analytics);
  virtual ~RunObserver();  // unregisters from the channels (they outlive scenes)
  RunObserver(const RunObserver&) = delete;
  RunObserver& operator=(const RunObserver&) = delete;

  void AfterFrame();
  // The final cross-checks.
  void Finish();

  const RunCounters& Counters() const { return counters_; }
  const RunMoments& Moments() const { return moments_; }
  // The missions a jump of the mission index passed over, as (level counter, mission index).
  const std::vector<std::pair<int32_t, int32_t>>& JumpedMissions() const { return jumped_; }
  // Every level played during the run, oldest first; the last is still being played unless a load
  // left it and none has entered the next one yet.
  const std::vector<LevelRecord>& Levels() const { return levels_; }
  // The levels left during the run (a scene load moved the level counter on), oldest first.
  std::span<const LevelRecord> LevelsLeft() const;
  const std::vector<std::string>& Errors() const { return errors_; }
  // The longest stretch of game time without progress: no money earned (coins collected), no mission
  // advanced (nor a part brought to the portal), no creature shrunk, placed in a garden or sold, no
  // level entered. Catching and dropping
  // creatures, customers coming and going and money spent are not progress: a keeper feeding a machine
  // that never shrinks is stalled.
  double LongestStallSeconds() const { return longestStall_; }
  // Game time at which that stretch began.
  double LongestStallFrom() const { return longestStallFrom_; }
  // Game time since the last progress (the stall clock, restarted by every progress).
  double StalledSeconds() const;
  // Errors beyond this many distinct messages are counted, not kept.
  static constexpr size_t kMaxErrors = 200;
  size_t DroppedErrors() const { return droppedErrors_; }

 private:
  void Attach();
  void Detach();
  void Poll();
  void CheckLedgers();
  void ReadAnalytics();
  void Error(std::string message);
  void Progress();

  // Listeners.
  void OnStartDrag(DraggableItem* item);
  void OnReachedDropTarget(DraggableItem* item);
  void OnAnimalPlaced(AnimalType type);
  void OnAnimalSold(AnimalType type);
  void OnMoneyChanged();
  void OnCredited(int32_t amount);
  void OnToppedUp(int32_t amount);
  void OnPaid(int32_t amount);
  void OnSpawnRequested(int32_t amount);
  void OnCoinSpawned(int32_t value);
  void OnSpawnCompleted();
  void AttachSpawner(MoneySpawner* spawner);
  void PollMoments();
  void Moment(double& when);

  engine::Scene& scene_;
  const engine::RecordingAnalytics& analytics_;
  RunCounters counters_;
  RunMoments moments_;
  std::vector<LevelRecord> levels_;
  LevelRecord* CurrentLevel() { return levels_.empty() ? nullptr : &levels_.back(); }
  std::vector<std::pair<int32_t, int32_t>> jumped_;
  int32_t levelIndex_ = -1;  // the level counter of the attached load
  std::vector<std::string> errors_;
  size_t droppedErrors_ = 0;
  size_t analyticsSeen_ = 0;

  // This load's attachments and ledgers.
  int attachedLoad_ = -1;
  engine::Subscriptions subscriptions_;  // what Attach listens to; reset by Detach
  std::vector<const void*> listened_;    // the channels listened to in this load
  engine::Ref<Tidewell::TwGameCurrency> money_;
  int64_t moneyAtLoad_ = 0;
  int64_t credited_ = 0;
  int64_t toppedUp_ = 0;
  int64_t paid_ = 0;
  int64_t announcedMoney_ = 0;
  int64_t droppedThisLoad_ = 0;
  int32_t missionIndex_ = 0;
  int32_t missionStarted_ = -1;  // the analytics' last step started and not yet completed
  bool haveMissionIndex_ = false;
  std::set<uint64_t> pen_;                                  // handle keys of the pen's creatures last frame
  std::set<uint64_t> stack_;                                // and of the stack's
  std::set<uint64_t> customers_;                            // and of the customers in the shop
  std::vector<engine::Ref<WorkerController>> workers_;      // this load's
  std::map<uint64_t, int64_t> workerDeliveries_;            // per worker of this load, its deliveries counted
  std::set<std::pair<int32_t, std::string>> workersHired_;  // (level counter, worker name) seen hired
  size_t portalParts_ = 0;                                  // parts in the portal last frame
  bool ledgerBroken_ = false;
  bool dropsBroken_ = false;
  bool channelBroken_ = false;
  // The coins ledger of this load.
  std::set<uint64_t> spawners_;  // handle keys of the spawners listened to
  int64_t requestedThisLoad_ = 0;
  int64_t spawnedThisLoad_ = 0;
  int64_t payoutsRunning_ = 0;
  bool coinsBroken_ = false;
  // The bike station seen last frame, and whether its activation was running.
  uint64_t bikeKey_ = 0;
  bool bikeActivated_ = false;

  int64_t mostCollected_ = 0;  // the highest money collected so far (a top-up dips it for a frame)
  double lastProgress_ = 0;
  double longestStall_ = 0;
  double longestStallFrom_ = 0;
};

}  // namespace bot
