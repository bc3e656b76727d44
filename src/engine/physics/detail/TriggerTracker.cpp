#include "engine/physics/detail/TriggerTracker.h"

#include <algorithm>
#include <array>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

namespace {

bool Usable(const Collider* c) {
  return c && c->InWorld();
}

}  // namespace

void TriggerTracker::EndPairsOf(uint64_t serial) {
  auto keep = pairs_.begin();
  for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
    if (it->lo == serial || it->hi == serial) {
      removalExits_.push_back({Phase::Exit, it->a, it->b});
    } else {
      if (keep != it) *keep = std::move(*it);
      ++keep;
    }
  }
  pairs_.erase(keep, pairs_.end());
}

void TriggerTracker::FlushExits(Collider& c) {
  // (Its overlaps normally ended when it left the world; this catches any left.)
  auto kept = pairs_.begin();
  for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
    if (it->a.Raw() == &c || it->b.Raw() == &c) {
      removalExits_.push_back({Phase::Exit, it->a, it->b});
    } else {
      if (kept != it) *kept = std::move(*it);
      ++kept;
    }
  }
  pairs_.erase(kept, pairs_.end());
  std::vector<Event> mine;
  for (std::vector<Event>* list : {&removalExits_, &events_}) {
    auto keep = list->begin();
    for (auto it = list->begin(); it != list->end(); ++it) {
      if (it->a.Raw() == &c || it->b.Raw() == &c) {
        if (it->phase == Phase::Exit) mine.push_back(*it);
      } else {
        if (keep != it) *keep = std::move(*it);
        ++keep;
      }
    }
    list->erase(keep, list->end());
  }
  if (unloading) return;
  for (const Event& e : mine) Deliver(e);
}

void TriggerTracker::ForgetPair(const Collider* a, const Collider* b) {
  auto same = [a, b](const auto& e) { return e.a.Raw() == a && e.b.Raw() == b; };
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), same), pairs_.end());
  removalExits_.erase(std::remove_if(removalExits_.begin(), removalExits_.end(), same), removalExits_.end());
}

void TriggerTracker::Forget(const Collider* c) {
  auto mentions = [c](const auto& e) { return e.a.Raw() == c || e.b.Raw() == c; };
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), mentions), pairs_.end());
  removalExits_.erase(std::remove_if(removalExits_.begin(), removalExits_.end(), mentions),
                      removalExits_.end());
  events_.erase(std::remove_if(events_.begin(), events_.end(), mentions), events_.end());
}

void TriggerTracker::Consider(const PhysicsWorldImpl& world, int ts, int cs) {
  const PhysicsWorldImpl::ColliderSlot& t = world.colliders[static_cast<size_t>(ts)];
  const PhysicsWorldImpl::ColliderSlot& c = world.colliders[static_cast<size_t>(cs)];
  if (ts == cs || !HandleTable::IsAlive(c.id)) return;
  if (c.trigger && c.serial < t.serial) return;      // found from that trigger's side
  if (t.body < 0 && c.body < 0 && !c.mover) return;  // neither moves
  if (t.body >= 0 && t.body == c.body) return;       // parts of one body
  if (&c.collider->Object() == &t.collider->Object()) return;
  if (!physics_detail::Overlap(t.world, c.world)) return;
  Pair pair;
  const bool tFirst = t.serial < c.serial;
  pair.lo = tFirst ? t.serial : c.serial;
  pair.hi = tFirst ? c.serial : t.serial;
  pair.a.Reset(tFirst ? t.collider : c.collider);
  pair.b.Reset(tFirst ? c.collider : t.collider);
  pair.slotA = tFirst ? ts : cs;
  pair.slotB = tFirst ? cs : ts;
  current_.push_back(std::move(pair));
}

void TriggerTracker::Update(PhysicsWorldImpl& world) {
  current_.clear();
  size_t standing = 0;  // the first pairs of current_, in order
  const auto& colliders = world.colliders;
  auto isTrigger = [&](int slot) {
    const PhysicsWorldImpl::ColliderSlot& t = colliders[static_cast<size_t>(slot)];
    return t.collider && t.trigger && HandleTable::IsAlive(t.id);
  };
  // A trigger finds what its bounds meet in the tree, of the layers it meets.
  auto lookFrom = [&](int slot) {
    const PhysicsWorldImpl::ColliderSlot& t = colliders[static_cast<size_t>(slot)];
    candidates_.clear();
    world.tree.Query(t.bounds, world.Row(t.layer), candidates_);
    for (int o : candidates_) Consider(world, slot, o);
  };
  if (world.triggerSlots.empty()) {
    // No trigger, no overlap (one that comes is touched and looks for itself).
  } else if (world.triggersFromScratch) {
    world.triggersFromScratch = false;
    for (int slot : world.triggerSlots) {
      if (isTrigger(slot)) lookFrom(slot);
    }
  } else {
    if (touched_.size() < colliders.size()) touched_.resize(colliders.size(), 0);
    touchedList_.clear();
    for (int slot : world.touchedSlots) {
      const auto s = static_cast<size_t>(slot);
      if (s >= colliders.size() || touched_[s]) continue;
      touched_[s] = 1;
      touchedList_.push_back(slot);
    }
    // Overlaps of two untouched colliders, both still there, stand.
    auto stands = [&](int slot, uint64_t serial) {
      const PhysicsWorldImpl::ColliderSlot& cs = colliders[static_cast<size_t>(slot)];
      return !touched_[static_cast<size_t>(slot)] && cs.collider && cs.serial == serial &&
             HandleTable::IsAlive(cs.id);
    };
    for (const Pair& p : found_) {
      if (stands(p.slotA, p.lo) && stands(p.slotB, p.hi)) current_.push_back(p);
    }
    standing = current_.size();
    // A touched collider is looked for from every trigger (what the tree would give that trigger),
    // and a touched trigger looks for itself.
    for (int c : touchedList_) {
      touched_[static_cast<size_t>(c)] = 0;
      const PhysicsWorldImpl::ColliderSlot& cs = colliders[static_cast<size_t>(c)];
      if (!cs.collider || !HandleTable::IsAlive(cs.id)) continue;
      for (int t : world.triggerSlots) {
        if (t == c || !isTrigger(t)) continue;
        const PhysicsWorldImpl::ColliderSlot& ts = colliders[static_cast<size_t>(t)];
        if ((world.Row(ts.layer) & (1u << cs.layer)) == 0) continue;
        if (!physics_detail::ColliderTree::Meets(cs.leaf, ts.bounds)) continue;
        Consider(world, t, c);
      }
      if (isTrigger(c)) lookFrom(c);
    }
  }
  world.touchedSlots.clear();
  auto less = [](const Pair& x, const Pair& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; };
  // The overlaps that stand come in order (found_ is sorted): only the ones found again are sorted,
  // then merged in. (Pairs of equal keys are the same overlap, so their order does not matter.)
  std::sort(current_.begin() + static_cast<std::ptrdiff_t>(standing), current_.end(), less);
  std::inplace_merge(current_.begin(), current_.begin() + static_cast<std::ptrdiff_t>(standing),
                     current_.end(), less);
  // (A pair of two touched triggers is found from both.)
  current_.erase(std::unique(current_.begin(), current_.end(),
                             [](const Pair& x, const Pair& y) { return x.lo == y.lo && x.hi == y.hi; }),
                 current_.end());
  found_ = current_;

  // Compare with the last step: exits, then enters, then stays.
  std::vector<Event>& enters = enters_;
  std::vector<Event>& stays = stays_;
  enters.clear();
  stays.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < pairs_.size() || j < current_.size()) {
    if (j == current_.size() || (i < pairs_.size() && less(pairs_[i], current_[j]))) {
      events_.push_back({Phase::Exit, pairs_[i].a, pairs_[i].b});
      ++i;
    } else if (i == pairs_.size() || less(current_[j], pairs_[i])) {
      enters.push_back({Phase::Enter, current_[j].a, current_[j].b});
      ++j;
    } else {
      stays.push_back({Phase::Stay, current_[j].a, current_[j].b});
      ++i;
      ++j;
    }
  }
  events_.insert(events_.end(), enters.begin(), enters.end());
  events_.insert(events_.end(), stays.begin(), stays.end());
  pairs_.swap(current_);
}

void TriggerTracker::Dispatch() {
  if (removalExits_.empty() && events_.empty()) return;
  std::vector<Event> batch;
  batch.swap(removalExits_);
  batch.insert(batch.end(), events_.begin(), events_.end());
  events_.clear();
  for (const Event& e : batch) Deliver(e);
}

namespace {

void Notify(Collider& receiver, Collider& other, TriggerTracker::Phase phase) {
  SceneObject* targets[2] = {&receiver.Object(), nullptr};
  if (const Rigidbody* body = receiver.AttachedRigidbody(); body && &body->Object() != targets[0]) {
    targets[1] = &body->Object();
  }
  // The components as they were before the first callback (one may add or remove some); held on the
  // stack for the usual few.
  constexpr size_t kHeld = 16;
  std::array<Ref<Component>, kHeld> held;
  std::vector<Ref<Component>> more;
  for (SceneObject* target : targets) {
    if (!target || target->IsDestroyed() || !target->ActiveInHierarchy()) continue;
    const auto& list = target->Components();
    Ref<Component>* components = held.data();
    if (list.size() > kHeld) {
      more.resize(list.size());
      components = more.data();
    }
    // A stay goes only to the components that hear stays (skipping the others skips empty calls).
    size_t count = 0;
    for (const auto& owned : list) {
      if (phase != TriggerTracker::Phase::Stay || owned->HearsTriggerStay())
        components[count++].Reset(owned.get());
    }
    for (size_t i = 0; i < count; ++i) {
      Component* c = components[i].Get();
      if (!c || !c->IsActiveAndEnabled()) continue;
      switch (phase) {
        case TriggerTracker::Phase::Enter:
          c->OnTriggerEnter(other);
          break;
        case TriggerTracker::Phase::Stay:
          c->OnTriggerStay(other);
          break;
        case TriggerTracker::Phase::Exit:
          c->OnTriggerExit(other);
          break;
      }
    }
  }
}

}  // namespace

void TriggerTracker::Deliver(const Event& e) {
  if (e.phase == Phase::Exit) {
    // The side that is gone may be destroyed but is not yet freed: FlushExits runs before that.
    if (Collider* a = e.a.Get()) Notify(*a, *e.b.Raw(), e.phase);
    if (Collider* b = e.b.Get()) Notify(*b, *e.a.Raw(), e.phase);
    return;
  }
  if (!Usable(e.a.Get()) || !Usable(e.b.Get())) {
    // An earlier callback removed one of them. An overlap whose Enter nobody heard ends silently.
    if (e.phase == Phase::Enter) ForgetPair(e.a.Raw(), e.b.Raw());
    return;
  }
  Notify(*e.a.Get(), *e.b.Get(), e.phase);
  if (Usable(e.a.Get()) && Usable(e.b.Get())) Notify(*e.b.Get(), *e.a.Get(), e.phase);
}

}  // namespace engine
