#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "catching/CatchingChannels.h"
#include "catching/CharacterDrag.h"
#include "catching/CharacterWeapon.h"
#include "catching/DragDropPoint.h"
#include "catching/DragRope.h"
#include "catching/DraggableDetector.h"
#include "catching/DraggableItem.h"
#include "catching/GrabPoint.h"
#include "catching/RopeChannels.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "engine/core/Scene.h"
#include "engine/physics/BallJoint.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RopeActor.h"
#include "engine/physics/RopeAttachment.h"
#include "engine/physics/SphereCollider.h"
#include "engine/visual/LineRenderer.h"
#include "framework/DelayedIndicator.h"
#include "framework/TwMoveWithCurve.h"
#include "framework/TwTimer.h"
#include "game/support/GameFixture.h"
#include "progression/ExperienceSystem.h"

namespace game::test {

// A catchable object that counts what the weapon and the ropes ask of it.
class SpyItem : public DraggableItem {
 public:
  int startChase = 0;
  int stopChase = 0;
  int setAsTarget = 0;
  int removedFromTarget = 0;
  int ropeAttachStart = 0;

  void StartChase() override { ++startChase; }
  void StopChase() override { ++stopChase; }
  void OnSetAsTarget() override {
    ++setAsTarget;
    DraggableItem::OnSetAsTarget();
  }
  void OnRemovedFromTarget() override {
    ++removedFromTarget;
    DraggableItem::OnRemovedFromTarget();
  }
  void OnRopeAttachStart(DragRope* rope) override {
    ++ropeAttachStart;
    DraggableItem::OnRopeAttachStart(rope);
  }
};

// Records every raise of a channel with its payload.
// The record is shared with the listener, so a raise after the log is gone stays harmless.
template <class... Args>
struct ChannelLog {
  std::shared_ptr<std::vector<std::tuple<Args...>>> raises =
      std::make_shared<std::vector<std::tuple<Args...>>>();
  explicit ChannelLog(EventChannelSO<Args...>& channel) {
    auto record = raises;
    channel.RegisterListener(
        engine::Callback<Args...>::Function([record](Args... a) { record->emplace_back(a...); }));
  }
  size_t Count() const { return raises->size(); }
  const std::tuple<Args...>& operator[](size_t i) const { return (*raises)[i]; }
};

// The keeper with his weapon, drag component, sensor and ropes, on real physics, plus the data, the
// channels and the managers these reach. Objects are built the way a loaded scene builds them:
// settings first, then Awake.
class RopeRig : public GameFixture {
 protected:
  struct Keeper {
    engine::SceneObject* object = nullptr;
    CharacterWeapon* weapon = nullptr;
    CharacterDrag* drag = nullptr;
    DraggableDetector* detector = nullptr;
    DelayedIndicator* indicator = nullptr;
    std::vector<DragRope*> ropes;
  };

  static constexpr float kRopeLength = 4.0f;
  static constexpr int kItemLayer = 8;            // what the keeper's sensor looks for, when a test lets it
  static constexpr float kDetectorRadius = 5.0f;  // TargetMaxDistance = 7.6

  RopeRig() {
    rope.Material = "RopeFiber";
    rope.MaterialAttach = "RopeFiberAttached";
    rope.Color = engine::Color{0.5f, 0.75f, 0.25f, 1};
    ropesData.Ropes = {rope};
    lasso.WeaponId = "Lasso";
    net.WeaponId = "Net";
    settings.RopesData = &ropesData;
    settings.Weapons = {&lasso, &net};
    // Ropes-amount ladder: rung i owns i + 1 ropes.
    for (int32_t i = 0; i < 3; ++i) {
      ropeLadder.UpgradeLevels.levels.push_back({i + 1, 100 * i, static_cast<float>(i + 1), false, 0});
    }
  }

  // The data manager and the experience system (player level 1).
  void SpawnManagers() {
    Spawn<DataManager>("Data", [this](DataManager& d) { d._gameSettings = &settings; });
    Spawn<ExperienceSystem>("Experience");
  }

  // The keeper at `position` with `ropeCount` rope objects; Init() is called unless `init` is false.
  // The ladder stays at its current rung (rung 0 on a fresh fixture: one rope owned).
  Keeper SpawnKeeper(int ropeCount, const engine::Vec3& position = {0, 0, 0}, bool init = true) {
    Keeper k;
    scene.BeginBuild();
    k.object = &scene.CreateObject("Keeper");
    k.object->GetTransform().SetPosition(position);
    engine::SceneObject& hint = scene.CreateObject("MaxRopeHint", &k.object->GetTransform());
    k.indicator = &hint.AddComponent<DelayedIndicator>();
    k.detector = &k.object->AddComponent<DraggableDetector>();
    k.detector->_radius = kDetectorRadius;
    k.detector->_timeBetweenScans = 0.1f;
    k.detector->_layerCollisions = 0;  // finds nothing: tests hand objects to the weapon themselves
    k.weapon = &k.object->AddComponent<CharacterWeapon>();
    k.weapon->_ropeAmountUpgradeLevels = &ropeLadder;
    k.weapon->_healthEmptyChannel = &healthEmpty;
    k.weapon->_startDragChannel = &startDrag;
    k.weapon->_indicatorMaxRope.Reset(k.indicator);
    k.weapon->_chaseDuration = 3;
    k.detector->_characterWeapon.Reset(k.weapon);
    k.drag = &k.object->AddComponent<CharacterDrag>();
    k.drag->delayStartDrag = 0.1f;
    k.drag->_startDragChannel = &startDrag;
    k.drag->_onRopeAttachedItemChannel = &attached;
    k.drag->_onRopeDetachedItemChannel = &detached;
    k.drag->_onRopeShootChannel = &shot;
    k.drag->_onDropDraggablesChannel = &dropped;
    k.drag->_onRopesUpdateChannel = &ropesUpdated;
    k.drag->_onEnterDropPointEventChannel = &enterDropPoint;
    for (int i = 0; i < ropeCount; ++i) {
      DragRope* r = BuildRope(*k.object, i);
      k.ropes.push_back(r);
      k.drag->ropes.emplace_back(r);
    }
    scene.EndBuild();
    if (init) k.weapon->Init();
    return k;
  }

  // A catchable object: a dynamic body (kinematic until dragged) with grab points at `grabOffsets`.
  SpyItem& SpawnItem(const engine::Vec3& position, int32_t level = 1,
                     std::vector<engine::Vec3> grabOffsets = {{0, 0.5f, 0}}, float itemSize = 0.5f) {
    scene.BeginBuild();
    engine::SceneObject& o = scene.CreateObject("Item");
    o.SetLayer(kItemLayer);
    o.GetTransform().SetPosition(position);
    auto& body = o.AddComponent<engine::Rigidbody>();
    body.SetMass(1);
    o.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    SpyItem& item = o.AddComponent<SpyItem>();
    item._internalInit = true;
    item._defaultLevel = level;
    item._itemSize = itemSize;
    item.forceHitOnCatch = 0;
    item.transformToMove.Reset(&o);
    item._startDragChannel = &startDrag;
    item._healthEmptyChannel = &healthEmpty;
    engine::SceneObject& timer = scene.CreateObject("LevelLockTimer", &o.GetTransform());
    auto& t = timer.AddComponent<Tidewell::TwTimer>();
    t.time = 1;
    item.timerLevelLock.Reset(&t);
    for (const engine::Vec3& offset : grabOffsets) {
      engine::SceneObject& g = scene.CreateObject("Grab", &o.GetTransform());
      g.GetTransform().SetLocalPosition(offset);
      g.AddComponent<GrabPoint>();
    }
    scene.EndBuild();
    return item;
  }

  // A flat floor at height 0.
  void SpawnFloor() {
    engine::SceneObject& floor = scene.CreateObject("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({200, 1, 200});
  }

  DragDropPoint& SpawnDropPoint(const engine::Vec3& position) {
    scene.BeginBuild();
    engine::SceneObject& o = scene.CreateObject("DropPoint");
    o.GetTransform().SetPosition(position);
    engine::SceneObject& target = scene.CreateObject("DropTarget", &o.GetTransform());
    DragDropPoint& point = o.AddComponent<DragDropPoint>();
    point.targetDrop.Reset(&target);
    point._startDragChannel = &startDrag;
    point._playerEnterEventChannel = &enterDropPoint;
    scene.EndBuild();
    return point;
  }

  // Runs fixed-step frames until `done` holds or `maxSteps` have run; true when it held.
  template <class F>
  bool StepUntil(F done, int maxSteps = 500) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      scene.AdvanceFixedSteps(1);
    }
    return done();
  }

  // Throws through the drag component and runs until the rope is tied.
  bool ThrowAndTie(Keeper& k, DraggableItem& item) {
    if (!k.drag->AddDragItem(&item)) return false;
    DragRope* thrown = nullptr;
    for (DragRope* r : k.ropes) {
      if (r->IsActive() && r->ConnectedItem() == &item && !r->IsDragging()) thrown = r;
    }
    return thrown && StepUntil([thrown] { return thrown->IsDragging(); });
  }

  // Data assets and channels outlive the scene (they are owned by the fixture's asset list).
  RopeData rope;
  RopesData& ropesData = MakeAsset<RopesData>();
  WeaponData& lasso = MakeAsset<WeaponData>();
  WeaponData& net = MakeAsset<WeaponData>();
  GameSettings& settings = MakeAsset<GameSettings>();
  UpgradeLevelsDataSO& ropeLadder = MakeAsset<UpgradeLevelsDataSO>();
  DraggableItemEventChannelSO& healthEmpty = MakeAsset<DraggableItemEventChannelSO>();
  DraggableItemEventChannelSO& startDrag = MakeAsset<DraggableItemEventChannelSO>();
  RopeDraggableEventChannelSO& attached = MakeAsset<RopeDraggableEventChannelSO>();
  RopeDraggableEventChannelSO& detached = MakeAsset<RopeDraggableEventChannelSO>();
  RopeEventChannelSO& activated = MakeAsset<RopeEventChannelSO>();
  RopeEventChannelSO& deactivated = MakeAsset<RopeEventChannelSO>();
  VoidEventChannelSO& shot = MakeAsset<VoidEventChannelSO>();
  VoidEventChannelSO& dropped = MakeAsset<VoidEventChannelSO>();
  VoidEventChannelSO& ropesUpdated = MakeAsset<VoidEventChannelSO>();
  DropPointEventChannelSO& enterDropPoint = MakeAsset<DropPointEventChannelSO>();

 private:
  // One rope under the keeper: the rope object (enabled by the drag component) holds the anchors, the
  // head and the rope actor; the joint object lives at the scene root, as a dynamic body must.
  DragRope* BuildRope(engine::SceneObject& keeper, int index) {
    engine::SceneObject& ropeObject =
        scene.CreateObject("Rope" + std::to_string(index), &keeper.GetTransform());
    engine::SceneObject& root = scene.CreateObject("Root", &ropeObject.GetTransform());
    root.GetTransform().SetLocalPosition({0, 1, 0});
    engine::SceneObject& posHead = scene.CreateObject("PosHead", &ropeObject.GetTransform());
    engine::SceneObject& curve = scene.CreateObject("CurvePoint", &ropeObject.GetTransform());
    curve.GetTransform().SetLocalPosition({0, 3, 1});
    engine::SceneObject& headObject = scene.CreateObject("Head", &ropeObject.GetTransform());
    auto& head = headObject.AddComponent<Tidewell::TwMoveWithCurve>();
    headObject.SetActive(false);

    engine::SceneObject& holder = scene.CreateObject("RopeActor", &ropeObject.GetTransform());
    auto& actor = holder.AddComponent<engine::RopeActor>();
    actor.SetLength(kRopeLength);
    auto& start = holder.AddComponent<engine::RopeAttachment>();
    start.SetRope(&actor);
    start.SetGroup("start");
    auto& end = holder.AddComponent<engine::RopeAttachment>();
    end.SetRope(&actor);
    end.SetGroup("end");
    end.SetTarget(&headObject);
    auto& line = holder.AddComponent<engine::LineRenderer>();

    engine::SceneObject& jointObject = scene.CreateObject("RopeJoint" + std::to_string(index));
    auto& jointBody = jointObject.AddComponent<engine::Rigidbody>();
    jointBody.SetMass(0.2f);
    auto& tie = jointObject.AddComponent<engine::BallJoint>();
    jointObject.SetActive(false);

    DragRope& r = ropeObject.AddComponent<DragRope>();
    r.root.Reset(&root);
    r.posHead.Reset(&posHead);
    r.curvePoint.Reset(&curve);
    r.ropeHead.Reset(&head);
    r.rootAttachment.Reset(&start);
    r.particleAttachment.Reset(&end);
    r.ropeActor.Reset(&actor);
    r.ropeRenderer.Reset(&line);
    r.joint.Reset(&tie);
    r._onActivate = &activated;
    r._onDeactivate = &deactivated;
    r._onAttachedItemChannel = &attached;
    r._onDetachedItemChannel = &detached;
    return &r;
  }
};

}  // namespace game::test
