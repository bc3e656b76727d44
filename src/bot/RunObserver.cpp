/*
 * Watches a running scene and keeps a tally without changing the game. Each frame, AfterFrame
 * reads new analytics records, attaches to a freshly loaded scene once the game is ready, compares
 * the polled state with what the last frame left behind, and checks the ledgers. Attach subscribes
 * to channels and takes opening values, so that what a load restores is not counted as new.
 * Listeners add to the counters and ledger sums as events arrive, and the sums are compared only
 * in CheckLedgers. Counters, moments and level records last for the whole run, while the ledger
 * sums restart with each attached load.
 */
#include "bot/RunObserver.h"

#include <algorithm>
#include <string_view>

#include "catching/AnimalDropPoint.h"
#include "catching/BikeArea.h"
#include "catching/CatchingChannels.h"
#include "catching/CharacterDrag.h"
#include "catching/DraggableAnimal.h"
#include "core/CatalogueTypes.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/core/Scene.h"
#include "engine/services/AnalyticsSdk.h"
#include "progression/ExperienceSystem.h"
#include "progression/Gate.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/TwMissionsManager.h"
#include "services/AnalyticsManager.h"
#include "shop/CharacterStack.h"
#include "shop/CustomerController.h"
#include "shop/CustomersManager.h"
#include "shop/MoneySpawner.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "shop/WorkerController.h"

namespace bot {

namespace {

// Puts the slot in the high 32 bits and the generation in the low ones: slot 3, generation 2 gives
// 0x0000000300000002. Two handles on one slot with different generations therefore get different
// keys. The slot is widened first because shifting a 32-bit value by 32 is undefined.
uint64_t KeyOf(const engine::Trackable& t) {
  const engine::HandleTable::Id id = t.HandleId();
  return (uint64_t{id.slot} << 32) | id.generation;
}

// Keys of the live creatures in `list`.
template <class List>
std::set<uint64_t> KeysOf(const List& list) {
  std::set<uint64_t> keys;
  for (const auto& ref : list) {
    // Empty refs add no key, so the set can be smaller than the list.
    if (ref) keys.insert(KeyOf(ref->Object()));
  }
  return keys;
}

// How many of `now` were not in `before`.
int64_t NewOnes(const std::set<uint64_t>& before, const std::set<uint64_t>& now) {
  // Looks one way only: {1, 2} before and {2, 3, 4} now gives 2, and the departed 1 is not
  // subtracted.
  int64_t n = 0;
  for (uint64_t k : now) n += before.count(k) == 0 ? 1 : 0;
  return n;
}

// Subscribes `method` unless the channel is null or already in `seen`. Several components may
// point at one channel, and a second subscription would count each of its events twice. The check
// goes by channel address alone, so a channel takes one listener method per load.
template <class Channel, class Method>
void Listen(Channel* channel, RunObserver* self, Method method, std::vector<const void*>& seen,
            engine::Subscriptions& subscriptions) {
  if (!channel || std::find(seen.begin(), seen.end(), channel) != seen.end()) return;
  seen.push_back(channel);
  subscriptions.Add(channel->Subscribe(self, method));
}

}  // namespace

// The stall clock starts at the scene's current time, not at zero. Nothing is subscribed here;
// that waits for the first AfterFrame that finds the game ready.
RunObserver::RunObserver(engine::Scene& scene, const engine::RecordingAnalytics& analytics)
    : scene_(scene), analytics_(analytics), lastProgress_(scene.GetTime().Now()) {}

RunObserver::~RunObserver() {
  Detach();
}

// Messages are compared by their full text, so the same fault with different numbers is a
// different error. Repeats are dropped before the limit is tested, so a message already kept does
// not raise the dropped count.
void RunObserver::Error(std::string message) {
  if (std::find(errors_.begin(), errors_.end(), message) != errors_.end()) return;
  if (errors_.size() >= kMaxErrors) {
    ++droppedErrors_;
    return;
  }
  errors_.push_back(std::move(message));
}

void RunObserver::Progress() {
  lastProgress_ = scene_.GetTime().Now();
}

// The channel list has to be emptied together with the subscriptions: Listen would otherwise skip
// those channels after the next load and their events would go uncounted. With `money_` empty, the
// money checks do nothing until Attach sets it again.
void RunObserver::Detach() {
  subscriptions_.Reset();
  listened_.clear();
  money_.Reset(nullptr);
}

// The game is started (its start-up has run): listen to this load's channels and components and
// open its ledgers.
void RunObserver::Attach() {
  const LevelManager* levels = LevelManager::Instance();
  const int32_t levelIndex = levels ? levels->CurrentLevelIndex() : 0;
  const double now = scene_.GetTime().Now();
  // A reload of the same level carries on with its record: loads with level counters 3, 3 and 4
  // make two records. A lower counter also closes the old record, but does not set the next-level
  // moment.
  if (levels_.empty() || levelIndex != levelIndex_) {
    if (!levels_.empty()) {
      // Has to come before the push_back below, while back() is still the level being left.
      levels_.back().endedAt = now;
      if (levelIndex > levelIndex_) Moment(moments_.nextLevel);
      Progress();  // a level entered
    }
    LevelRecord entered;
    entered.levelIndex = levelIndex;
    entered.entered = now;
    levels_.push_back(entered);
  }
  levelIndex_ = levelIndex;
  Detach();
  // Marks this load as attached, which keeps AfterFrame from attaching again until the load count
  // changes.
  attachedLoad_ = scene_.LoadCount();
  std::vector<const void*>& seen = listened_;
  for (CharacterDrag* drag : scene_.FindComponents<CharacterDrag>(true)) {
    Listen(drag->_startDragChannel, this, &RunObserver::OnStartDrag, seen, subscriptions_);
  }
  for (AnimalDropPoint* point : scene_.FindComponents<AnimalDropPoint>(true)) {
    Listen(point->_draggableReachedTargetChannel, this, &RunObserver::OnReachedDropTarget, seen,
           subscriptions_);
  }
  for (ShrinkedArea* garden : scene_.FindComponents<ShrinkedArea>(true)) {
    Listen(garden->_onAnimalPlacedChannel, this, &RunObserver::OnAnimalPlaced, seen, subscriptions_);
  }

  const GameManager* gm = GameManager::Instance();
  Tidewell::TwGameCurrency* money = gm ? gm->Money() : nullptr;
  if (!money) money = scene_.FindComponent<Tidewell::TwGameCurrency>(true);
  money_.Reset(money);
  credited_ = toppedUp_ = paid_ = 0;
  droppedThisLoad_ = 0;
  ledgerBroken_ = dropsBroken_ = channelBroken_ = false;
  if (money) {
    // Both start from the amount held now, so money restored by the load is an opening balance,
    // neither earned nor unannounced.
    moneyAtLoad_ = announcedMoney_ = money->CurrentAmount();
    Listen(money->_currencyChangedChannel, this, &RunObserver::OnMoneyChanged, seen, subscriptions_);
    subscriptions_.Add(money->OnCredited.Subscribe({this, &RunObserver::OnCredited}));
    subscriptions_.Add(money->OnToppedUp.Subscribe({this, &RunObserver::OnToppedUp}));
    subscriptions_.Add(money->OnPaid.Subscribe({this, &RunObserver::OnPaid}));
  }

  // Creatures already in the pen or on the stack at this point form the baseline for Poll and are
  // not counted as created or stacked.
  const ShrinkManager* machine = ShrinkManager::Instance();
  pen_ = machine ? KeysOf(machine->ShrinkedAnimals()) : std::set<uint64_t>{};
  stack_.clear();
  if (const CharacterStack* stack = gm ? gm->CharacterStack() : scene_.FindComponent<CharacterStack>()) {
    for (int32_t i = 0; i < stack->Count(); ++i) {
      if (const ShrinkedAnimal* a = stack->AnimalAt(i)) stack_.insert(KeyOf(a->Object()));
    }
  }
  portalParts_ = SIZE_MAX;  // this load's parts are its starting point, not progress
  workerDeliveries_.clear();
  // The workers come with the level, which exists once the game manager has started.
  workers_.clear();
  for (WorkerController* worker : scene_.FindComponents<WorkerController>(true)) {
    workers_.emplace_back().Reset(worker);
  }
  customers_.clear();
  for (CustomerController* customer : scene_.FindComponents<CustomerController>(true)) {
    Listen(customer->_onAnimalSellChannel, this, &RunObserver::OnAnimalSold, listened_, subscriptions_);
  }
  if (const CustomersManager* customers = CustomersManager::Instance())
    customers_ = KeysOf(customers->Customers());
  const auto* missions = Tidewell::TwMissionsManager::Instance();
  // Without a missions manager yet, the first index Poll sees becomes the starting point instead
  // of counting as progress.
  haveMissionIndex_ = missions != nullptr;
  missionIndex_ = missions ? missions->CurrentMissionIndex() : 0;
  // There is at least one record here, since an empty list was given one above. The max keeps the
  // furthest mission when a reload comes back at an earlier one.
  LevelRecord& level = levels_.back();
  level.missionIndex = std::max(level.missionIndex, missionIndex_);
  const ::LevelData* levelData = levels ? levels->LevelData() : nullptr;
  level.missionCount = levelData && levelData->MissionsData
                           ? static_cast<int32_t>(levelData->MissionsData->Missions.size())
                           : 0;

  spawners_.clear();
  requestedThisLoad_ = spawnedThisLoad_ = payoutsRunning_ = 0;
  coinsBroken_ = false;
  for (MoneySpawner* spawner : scene_.FindComponents<MoneySpawner>(true)) AttachSpawner(spawner);
}

// The insert is also the test: `.second` is false for a key already known. A spawner met both in
// the scene search and through its customer is thus subscribed once, and its coins are not summed
// twice.
void RunObserver::AttachSpawner(MoneySpawner* spawner) {
  if (!spawner || !spawners_.insert(KeyOf(spawner->Object())).second) return;
  subscriptions_.Add(spawner->OnSpawnRequested.Subscribe({this, &RunObserver::OnSpawnRequested}));
  subscriptions_.Add(spawner->OnCoinSpawned.Subscribe({this, &RunObserver::OnCoinSpawned}));
  subscriptions_.Add(spawner->OnSpawnCompleted.Subscribe({this, &RunObserver::OnSpawnCompleted}));
}

void RunObserver::AfterFrame() {
  // Read before Attach can open a new level record, so steps logged up to a level change are
  // booked to the level being left.
  ReadAnalytics();
  if (attachedLoad_ != scene_.LoadCount()) {
    const GameManager* gm = GameManager::Instance();
    // While a game manager exists but is neither initialized nor in a demo scene, attaching waits
    // for a later frame. Polling and ledger checks wait with it, but the stall clock runs on.
    if (!gm || gm->IsInitialized() || gm->IsDemoScene()) Attach();
  }
  if (attachedLoad_ == scene_.LoadCount()) {
    Poll();
    PollMoments();
    CheckLedgers();
  }
  // Compared with the highest total so far, not the last frame's: a total that falls from 100 to
  // 80 and climbs back to 100 is no progress.
  if (counters_.moneyCollected > mostCollected_) {
    mostCollected_ = counters_.moneyCollected;
    Progress();
  }
  const double now = scene_.GetTime().Now();
  // Measured every frame, so a stall still going on at the end of the run counts too.
  if (now - lastProgress_ > longestStall_) {
    longestStall_ = now - lastProgress_;
    longestStallFrom_ = lastProgress_;
  }
  if (LevelRecord* level = CurrentLevel(); level && level->endedAt < 0) {
    // A level's stall cannot begin before the level did. With the clock started at 0, the first
    // level entered at 5 and the time now 12, the run's stretch is 12 seconds and the level's is
    // 7.
    const double from = std::max(lastProgress_, level->entered);
    if (now - from > level->longestStall) {
      level->longestStall = now - from;
      level->longestStallFrom = from;
    }
  }
}

double RunObserver::StalledSeconds() const {
  return scene_.GetTime().Now() - lastProgress_;
}

// The span points into `levels_`, so a later AfterFrame that adds a record can invalidate it; use
// it before the next frame. Three records with the last still open give a span of two.
std::span<const LevelRecord> RunObserver::LevelsLeft() const {
  const size_t left = !levels_.empty() && levels_.back().endedAt < 0 ? levels_.size() - 1 : levels_.size();
  return {levels_.data(), left};
}

void RunObserver::ReadAnalytics() {
  // `analyticsSeen_` is a cursor kept between calls, so each record is handled once. This relies
  // on the recorder only appending.
  const auto& records = analytics_.Records();
  for (; analyticsSeen_ < records.size(); ++analyticsSeen_) {
    const engine::AnalyticsRecord& r = records[analyticsSeen_];
    if (r.kind == engine::AnalyticsKind::Error) {
      Error("analytics error (" + std::string(engine::ToString(r.severity)) + "): " + r.text);
    } else if (r.kind == engine::AnalyticsKind::TutorialStepStarted) {
      missionStarted_ = r.number;
    } else if (r.kind == engine::AnalyticsKind::TutorialStepCompleted) {
      // A jump ends the mission before the one it lands on without starting it: every mission from the
      // one being played to the one ended was passed over.
      LevelRecord* level = CurrentLevel();
      // With mission 4 started, a completion of 6 passes over three missions: 4, 5 and 6. A
      // completion of 4 itself, or one with no start pending, counts as completed.
      if (missionStarted_ >= 0 && r.number > missionStarted_) {
        const int32_t passed = r.number - missionStarted_ + 1;
        counters_.missionsJumped += passed;
        if (level) level->missionsJumped += passed;
        for (int32_t m = missionStarted_; m <= r.number; ++m) jumped_.emplace_back(levelIndex_, m);
      } else {
        ++counters_.missionsCompleted;
        if (level) ++level->missionsCompleted;
      }
      // Cleared so that the next completion is not measured against a mission already dealt with.
      missionStarted_ = -1;
      Progress();
    } else if (r.kind == engine::AnalyticsKind::Design && r.text.rfind("upgrade:", 0) == 0) {
      // Searching with rfind from position 0 can match only at the start of the text, so this is a
      // prefix test.
      Moment(moments_.firstUpgrade);
    }
  }
}

void RunObserver::Poll() {
  const GameManager* gm = GameManager::Instance();
  {
    const BikeArea* bike = BikeArea::Instance();
    const bool activated = bike && bike->IsBikeActivated();
    const uint64_t key = bike ? KeyOf(bike->Object()) : 0;
    // Counts the change to activated, not the frames spent in it. A different station found active
    // also counts, even if the previous one was active last frame.
    if (activated && !(bikeActivated_ && key == bikeKey_)) ++counters_.bikeRides;
    bikeActivated_ = activated;
    bikeKey_ = key;
  }
  if (const ShrinkManager* machine = ShrinkManager::Instance()) {
    std::set<uint64_t> now = KeysOf(machine->ShrinkedAnimals());
    if (const int64_t n = NewOnes(pen_, now); n > 0) {
      counters_.shrunkCreated += n;
      Progress();
    }
    pen_ = std::move(now);
  }
  if (const CharacterStack* stack = gm ? gm->CharacterStack() : scene_.FindComponent<CharacterStack>()) {
    std::set<uint64_t> now;
    for (int32_t i = 0; i < stack->Count(); ++i) {
      if (const ShrinkedAnimal* a = stack->AnimalAt(i)) now.insert(KeyOf(a->Object()));
    }
    // Stacking adds to the counter but leaves the stall clock running.
    counters_.stacked += NewOnes(stack_, now);
    stack_ = std::move(now);
    // A capacity of zero or less turns this check off.
    if (stack->CurrentCapacity() > 0 && stack->Count() > stack->CurrentCapacity()) {
      Error("the keeper's stack holds more than its capacity");
    }
  }
  if (const auto* missions = Tidewell::TwMissionsManager::Instance()) {
    const int32_t index = missions->CurrentMissionIndex();
    if (haveMissionIndex_ && index != missionIndex_) Progress();
    missionIndex_ = index;
    if (LevelRecord* level = CurrentLevel()) level->missionIndex = std::max(level->missionIndex, index);
    haveMissionIndex_ = true;
  }
  if (const CustomersManager* customers = CustomersManager::Instance()) {
    // Customers come from a pool: one that left and came back is a new customer.
    std::set<uint64_t> now = KeysOf(customers->Customers());
    // Newcomers may not have existed when Attach searched the scene, so their sale channel and
    // spawner are hooked up here. Listen and AttachSpawner skip those already known.
    if (const int64_t n = NewOnes(customers_, now); n > 0) {
      counters_.customersSpawned += n;
      for (const auto& customer : customers->Customers()) {
        if (!customer) continue;
        Listen(customer->_onAnimalSellChannel, this, &RunObserver::OnAnimalSold, listened_, subscriptions_);
        AttachSpawner(customer->_moneySpawner.Get());
      }
    }
    customers_ = std::move(now);
    const auto inShop = static_cast<int64_t>(customers_.size());
    counters_.maxCustomersInShop = std::max(counters_.maxCustomersInShop, inShop);
    if (inShop > customers->_maxCustomers) {
      Error("more customers in the shop (" + std::to_string(inShop) + ") than the cap (" +
            std::to_string(customers->_maxCustomers) + ")");
    }
  }
  // Workers: hired once per level played (a reload that restores a worker hires nobody new), and the
  // creatures their gardens took off their stacks. Their stacks keep within capacity like the keeper's.
  for (const engine::Ref<WorkerController>& ref : workers_) {
    const WorkerController* worker = ref.Get();
    if (!worker || !worker->IsHired()) continue;
    workersHired_.emplace(levelIndex_, worker->Object().Name());
    counters_.workersHired = static_cast<int64_t>(workersHired_.size());
    // A worker's entry starts at zero, so deliveries made before it was first seen hired count as
    // well. After that only the difference is added: 5 delivered with 3 seen adds 2.
    int64_t& seen = workerDeliveries_[KeyOf(worker->Object())];
    if (worker->Deliveries() > seen) {
      counters_.workerDeliveries += worker->Deliveries() - seen;
      seen = worker->Deliveries();
    }
    if (const CharacterStack* stack = worker->_characterStack.Get();
        stack && stack->CurrentCapacity() > 0 && stack->Count() > stack->CurrentCapacity()) {
      Error("the stack of worker '" + worker->Object().Name() + "' holds more than its capacity");
    }
  }
  // The level's gardens (a scene without a level: every garden in it).
  const Level* level = LevelManager::LevelInPlay();
  std::vector<const ShrinkedArea*> gardens;
  if (level) {
    for (const auto& g : level->ShrinkedAreas()) {
      if (g) gardens.push_back(g.Get());
    }
  } else {
    for (const ShrinkedArea* g : scene_.FindComponents<ShrinkedArea>()) gardens.push_back(g);
  }
  for (const ShrinkedArea* garden : gardens) {
    // A negative capacity cast straight to size_t would become a huge limit that nothing exceeds.
    // Raised to 0 first, it makes any creature in the garden an error.
    if (garden->ShrinkedAnimals().size() > static_cast<size_t>(std::max(garden->Capacity(), 0))) {
      Error("the garden '" + garden->Object().Name() + "' holds more creatures than its capacity");
    }
  }
}

// Only the first call takes effect, since a recorded time is no longer negative.
void RunObserver::Moment(double& when) {
  if (when < 0) when = scene_.GetTime().Now();
}

void RunObserver::PollMoments() {
  if (moments_.customersOn < 0) {
    if (const CustomersManager* customers = CustomersManager::Instance();
        customers && customers->IsSpawnBrainEnabled())
      Moment(moments_.customersOn);
  }
  if (moments_.playerLevel2 < 0) {
    if (const ExperienceSystem* xp = ExperienceSystem::Instance(); xp && xp->CurrentLevel() >= 2)
      Moment(moments_.playerLevel2);
  }
  // Not skipped once the session's moment is set, because each level's record needs its own gate
  // time.
  const Level* level = LevelManager::LevelInPlay();
  if (const Gate* gate = level ? level->Gate() : nullptr; gate && !gate->IsLocked()) {
    Moment(moments_.gateOpen);
    if (LevelRecord* record = CurrentLevel()) Moment(record->gateOpen);
  }
  if (const PortalPartDropPoint* portal = level ? level->Portal() : nullptr) {
    // A part brought is a step of the level's last mission.
    const size_t parts = portal->CollectedPartsIndexes().size();
    // Nothing exceeds the SIZE_MAX set by Attach, so the first look only stores the count. With 2
    // parts at the load, the third is the first to count as progress.
    if (parts > portalParts_) Progress();
    portalParts_ = parts;
    if (portal->IsCompleted()) Moment(moments_.portalComplete);
  }
}

// Each ledger has its own flag, reported once per load. The messages carry changing amounts, so
// the text comparison in Error would let a new one through whenever they move.
void RunObserver::CheckLedgers() {
  if (const Tidewell::TwGameCurrency* money = money_.Get()) {
    const int64_t amount = money->CurrentAmount();
    if (amount < 0) Error("the money is negative");
    // `credited_` already contains the top-ups. With 120 at load, 80 credited of which 50 topped
    // up, and 60 paid, 140 is expected, and the message would list 30 coins and 50 top-ups.
    const int64_t expected = moneyAtLoad_ + credited_ - paid_;
    if (amount != expected && !ledgerBroken_) {
      ledgerBroken_ = true;
      Error("money ledger: " + std::to_string(amount) + " held, but " + std::to_string(moneyAtLoad_) +
            " at load + " + std::to_string(credited_ - toppedUp_) + " coins + " + std::to_string(toppedUp_) +
            " top-ups - " + std::to_string(paid_) + " paid = " + std::to_string(expected));
    }
    if (money->_currencyChangedChannel && amount != announcedMoney_ && !channelBroken_) {
      channelBroken_ = true;
      Error("the money changed to " + std::to_string(amount) + " without the money-changed channel");
    }
  }
  // A running payout may lag behind its request but not exceed it; with none running the sums must
  // match. 60 out of 100 requested passes during a payout and fails after it.
  if (spawnedThisLoad_ > requestedThisLoad_ ||
      (payoutsRunning_ <= 0 && spawnedThisLoad_ != requestedThisLoad_)) {
    if (!coinsBroken_) {
      coinsBroken_ = true;
      Error("coins ledger: the money spawners put out coins worth " + std::to_string(spawnedThisLoad_) +
            " for payouts of " + std::to_string(requestedThisLoad_) + " (" + std::to_string(payoutsRunning_) +
            " still running)");
    }
  }
  // Both counts have to start from zero at the load for this to hold.
  if (const AnalyticsManager* analytics = AnalyticsManager::Instance()) {
    if (analytics->AnimalsLevelCounter() != droppedThisLoad_ && !dropsBroken_) {
      dropsBroken_ = true;
      Error("drop ledger: the analytics counted " + std::to_string(analytics->AnimalsLevelCounter()) +
            " creatures delivered in this level, the drop point's channel " +
            std::to_string(droppedThisLoad_));
    }
  }
}

void RunObserver::Finish() {
  // Picks up records logged since the last AfterFrame. The ledgers are checked only if they belong
  // to the current load.
  ReadAnalytics();
  if (attachedLoad_ == scene_.LoadCount()) CheckLedgers();
  // Added directly, because Error would refuse it at the limit and only count it. Every call
  // appends the line, so call this once, at the end.
  if (droppedErrors_ > 0)
    errors_.push_back(std::to_string(droppedErrors_) + " more distinct errors were left out");
}

// --- listeners ---

void RunObserver::OnStartDrag(DraggableItem* item) {
  // Other draggable items, and a null one, fail the cast and are ignored.
  if (!dynamic_cast<DraggableAnimal*>(item)) return;
  Moment(moments_.firstCaught);
  ++counters_.creaturesCaught;
}

void RunObserver::OnReachedDropTarget(DraggableItem* item) {
  if (!dynamic_cast<DraggableAnimal*>(item)) return;
  ++counters_.creaturesDropped;
  ++droppedThisLoad_;
}

void RunObserver::OnAnimalPlaced(AnimalType /*type*/) {
  ++counters_.placedInGardens;
  Progress();
}

void RunObserver::OnAnimalSold(AnimalType /*type*/) {
  Moment(moments_.firstSold);
  ++counters_.sold;
  if (LevelRecord* level = CurrentLevel()) {
    Moment(level->firstSold);
    ++level->sold;
  }
  Progress();
}

void RunObserver::OnMoneyChanged() {
  // Keeps the amount as it stood at the announcement; a change made after the frame's last
  // announcement shows up in CheckLedgers.
  if (const Tidewell::TwGameCurrency* money = money_.Get()) {
    announcedMoney_ = money->CurrentAmount();
  }
}

void RunObserver::OnCredited(int32_t amount) {
  credited_ += amount;
  counters_.moneyCollected += amount;
  if (LevelRecord* level = CurrentLevel()) level->moneyCollected += amount;
}

// A top-up is credited like a coin, later in the frame: it does not count as collected.
void RunObserver::OnToppedUp(int32_t amount) {
  // `credited_` keeps the amount because the money really is held; only the collected totals are
  // taken back. A top-up of 50 leaves 50 in the ledger and 0 in the collected money.
  toppedUp_ += amount;
  counters_.moneyCollected -= amount;
  if (LevelRecord* level = CurrentLevel()) level->moneyCollected -= amount;
}

void RunObserver::OnPaid(int32_t amount) {
  paid_ += amount;
}

void RunObserver::OnSpawnRequested(int32_t amount) {
  requestedThisLoad_ += amount;
  counters_.coinsRequested += amount;
  // Several payouts may overlap, hence a count and not a flag. Each request needs its completion
  // to bring it back to zero, where the strict comparison applies.
  ++payoutsRunning_;
}

void RunObserver::OnCoinSpawned(int32_t value) {
  spawnedThisLoad_ += value;
  counters_.coinsSpawned += value;
}

void RunObserver::OnSpawnCompleted() {
  --payoutsRunning_;
}

}  // namespace bot
