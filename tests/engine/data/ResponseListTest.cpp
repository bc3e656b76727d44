// Response lists call their targets in order, with bound or event arguments, and skip dead targets.

#include "DataTestTypes.h"

namespace datatest {
namespace {

class ResponseLists : public DataTest {
 protected:
  void SetUp() override {
    // The entries name a target by object id alone or by id and component type. Two of them have
    // no arg: the first Add, which takes the event's argument, and Ping, which logs none.
    Write("scenes/S.json", R"({"$scene": "S", "objects": [
      {"id": "c1", "name": "C1", "components": [{"$type": "Counter"}]},
      {"id": "c2", "name": "C2", "components": [{"$type": "Counter"}]},
      {"id": "lamp", "name": "Lamp"},
      {"id": "r", "name": "R", "components": [{"$type": "Relay", "onFire": [
        {"target": "#c1", "call": "Add"},
        {"target": "#c1:Counter", "call": "Add", "arg": 10},
        {"target": "#c2:Counter", "call": "Ping"},
        {"target": "#c2:Counter", "call": "Rename", "arg": "x"},
        {"target": "#c1:Counter", "call": "Choose", "arg": "Sour"},
        {"target": "#c2:Counter", "call": "Take", "arg": "#c1"},
        {"target": "#c1:Counter", "call": "PointAt", "arg": "#lamp"},
        {"target": "#c2:Counter", "call": "Scale", "arg": 2},
        {"target": "#c1:Counter", "call": "Toggle", "arg": true},
        {"target": "#lamp", "call": "SetActive", "arg": false},
        {"target": "#c2:Counter", "call": "SetEnabled", "arg": false}
      ]}]}
    ]})");
    ASSERT_TRUE(Load("S")) << Faults();
    relay_ = Find<Relay>("R");
    ASSERT_NE(relay_, nullptr);
    // The tests read the log's front or compare it whole, so it has to be empty before the first
    // Invoke.
    Log().clear();
  }

  // Points into scene_. A fatal failure in SetUp keeps the test body from running, so the tests
  // use it unchecked.
  Relay* relay_ = nullptr;
};

TEST_F(ResponseLists, InvokeInOrderWithBoundAndEventArguments) {
  relay_->onFire.Invoke(5);
  // Nine lines for eleven entries: SetActive and SetEnabled log nothing and are checked by their
  // effect below. A bound arg wins over the event's 5, so the second Add logs 10, and Sour is
  // logged by its number, 1.
  const std::vector<std::string> expected = {"C1.Add 5",        "C1.Add 10",         "C2.Ping",
                                             "C2.Rename x",     "C1.Choose 1",       "C2.Take C1",
                                             "C1.PointAt Lamp", "C2.Scale 2.000000", "C1.Toggle on"};
  EXPECT_EQ(Log(), expected);
  EXPECT_FALSE(scene_.FindObject("Lamp")->ActiveSelf());
  EXPECT_FALSE(Find<Counter>("C2")->Enabled());
  EXPECT_EQ(relay_->onFire.Size(), 11u);
}

TEST_F(ResponseLists, SkipCallsTheArgumentDoesNotFit) {
  // No event argument: the unbound Add has nothing to take; a string is not an int.
  relay_->onFire.Invoke();
  EXPECT_EQ(Log().front(), "C1.Add 10");
  // Without this the front would still be the first Invoke's line.
  Log().clear();
  relay_->onFire.Invoke(std::string("five"));
  EXPECT_EQ(Log().front(), "C1.Add 10");
}

TEST_F(ResponseLists, PassEventComponentsAndSkipDestroyedTargets) {
  scene_.Destroy(*scene_.FindObject("C2"));  // handles read empty from the call on
  relay_->onFire.Invoke(7);
  // Of the nine lines of a full run, the four from C2 are gone; the calls listed after them still
  // run.
  const std::vector<std::string> expected = {"C1.Add 7", "C1.Add 10", "C1.Choose 1", "C1.PointAt Lamp",
                                             "C1.Toggle on"};
  EXPECT_EQ(Log(), expected);
}

TEST_F(DataTest, ResponseListPassesAComponentEventArgument) {
  Write("scenes/S.json", R"({"$scene": "S", "objects": [
    {"id": "c", "name": "C", "components": [{"$type": "Counter"}, {"$type": "Relay", "onFire": [
      {"target": "#c:Counter", "call": "Take"}, {"target": "#c:Counter", "call": "Add"}]}]},
    {"id": "d", "name": "D", "components": [{"$type": "Counter"}]}
  ]})");
  ASSERT_TRUE(Load("S")) << Faults();
  // Neither entry has an arg, so each is offered D's Counter.
  Find<Relay>("C")->onFire.Invoke(Find<Counter>("D"));
  EXPECT_EQ(Log(), std::vector<std::string>{"C.Take D"});  // Add(int) does not take a Counter
}

}  // namespace
}  // namespace datatest
