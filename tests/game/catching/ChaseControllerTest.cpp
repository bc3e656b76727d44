// The chase meter: drains while the creature is targeted, refills from where it stood when the creature
// gets away, empties the creature's health once, and follows the bike's chase duration.

#include "catching/ChaseController.h"
#include "framework/TwSlider.h"
#include "game/catching/CatchingFixture.h"

namespace game::test {
namespace {

class ChaseControllerTest : public CatchingFixture {
 protected:
  ChaseControllerTest() { emptied.Listen(healthEmpty); }

  // A creature far from the keeper (chase meters of 2 s), started.
  DraggableAnimal& Creature(const engine::Vec3& at = {20, 0, 0}) {
    DraggableAnimal& animal = SpawnCreature(creatureTemplate, at);
    scene.AdvanceFixedSteps(1);
    return animal;
  }
  static Tidewell::TwSlider& Meter(DraggableAnimal& a) { return *a.chaseController->_sliderProgression; }
  static bool MeterShown(DraggableAnimal& a) { return a.chaseController->_canvasSlider->ActiveSelf(); }

  CharacterWeapon& weapon = SpawnKeeper({0, 0, 0}, 2);
  const engine::Template& creatureTemplate = CreatureTemplate();
  ItemLog emptied;
};

TEST_F(ChaseControllerTest, MeterStartsFullAndHiddenAtTheWeaponsChaseDuration) {
  DraggableAnimal& a = Creature();
  EXPECT_FLOAT_EQ(a.chaseController->ChaseTime(), 2);
  EXPECT_FLOAT_EQ(Meter(a).MaxValue(), 2);
  EXPECT_FLOAT_EQ(Meter(a).GetValue(), 2);
  EXPECT_FALSE(MeterShown(a));
}

TEST_F(ChaseControllerTest, LostHalfwayRefillsFromThatPointAndHidesWhenFull) {
  DraggableAnimal& a = Creature();
  a.OnSetAsTarget();
  EXPECT_TRUE(MeterShown(a));
  EXPECT_TRUE(a.chaseController->IsBeingChased());
  scene.AdvanceSeconds(1.0);
  EXPECT_NEAR(Meter(a).GetValue(), 1.0f, 0.03f);

  a.OnRemovedFromTarget();  // out of range
  EXPECT_FALSE(a.chaseController->IsBeingChased());
  scene.AdvanceSeconds(0.5);
  EXPECT_NEAR(Meter(a).GetValue(), 1.5f, 0.03f);  // from where it stood, not from empty or at once
  EXPECT_TRUE(MeterShown(a));
  scene.AdvanceSeconds(0.6);
  EXPECT_FLOAT_EQ(Meter(a).GetValue(), 2);
  EXPECT_FALSE(MeterShown(a));
  EXPECT_FALSE(Meter(a).IsVisible());
  EXPECT_TRUE(emptied.raised.empty());
}

TEST_F(ChaseControllerTest, EmptyMeterRaisesHealthEmptyOnceWithTheCreature) {
  DraggableAnimal& a = Creature();
  a.OnSetAsTarget();
  scene.AdvanceSeconds(1.9);
  EXPECT_TRUE(emptied.raised.empty());
  scene.AdvanceSeconds(0.2);
  EXPECT_EQ(emptied.raised, std::vector<DraggableItem*>{&a});
  scene.AdvanceSeconds(1.0);
  EXPECT_EQ(emptied.raised.size(), 1u);
}

TEST_F(ChaseControllerTest, CreatureARopeIsFlyingToKeepsItsEmptyMeterWhenCleared) {
  DraggableAnimal& a = Creature();
  a.OnSetAsTarget();
  scene.AdvanceSeconds(2.1);
  a.OnRopeAttachStart(nullptr);
  a.OnRemovedFromTarget();  // the weapon clears a roped target
  scene.AdvanceSeconds(1.0);
  EXPECT_FLOAT_EQ(Meter(a).GetValue(), 0);
}

TEST_F(ChaseControllerTest, BikeChangeResetsEveryEnabledMeterToTheNewDuration) {
  DraggableAnimal& idle = Creature({20, 0, 0});
  DraggableAnimal& chased = Creature({20, 0, 5});
  DraggableAnimal& switchedOff = Creature({20, 0, 10});
  switchedOff.chaseController->SetEnabled(false);
  chased.OnSetAsTarget();
  scene.AdvanceSeconds(1.0);  // half drained

  weapon.SetChaseDuration(4);
  bikeChanged.RaiseEvent();
  for (DraggableAnimal* a : {&idle, &chased}) {
    EXPECT_FLOAT_EQ(a->chaseController->ChaseTime(), 4);
    EXPECT_FLOAT_EQ(Meter(*a).MaxValue(), 4);
    EXPECT_FLOAT_EQ(Meter(*a).GetValue(), 4);
  }
  EXPECT_FLOAT_EQ(switchedOff.chaseController->ChaseTime(), 2);

  // A creature still targeted drains again from full: its health empties 4 s later, not never.
  scene.AdvanceSeconds(3.9);
  EXPECT_TRUE(emptied.raised.empty());
  scene.AdvanceSeconds(0.2);
  EXPECT_EQ(emptied.raised, std::vector<DraggableItem*>{&chased});
}

TEST_F(ChaseControllerTest, CaughtCreatureHidesItsMeterAndNeverRefills) {
  DraggableAnimal& a = Creature();
  a.OnSetAsTarget();
  scene.AdvanceSeconds(2.1);
  RopeAndTie(a);
  EXPECT_TRUE(a.chaseController->IsCatched());
  EXPECT_FALSE(MeterShown(a));
  a.StopChase();  // the weapon's range check after the catch
  scene.AdvanceSeconds(1.0);
  EXPECT_FLOAT_EQ(Meter(a).GetValue(), 0);
  EXPECT_FALSE(MeterShown(a));
}

}  // namespace
}  // namespace game::test
