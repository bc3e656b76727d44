/*
 * Checks that the money label follows the currency through their shared channel and that
 * increases, but not payments, reach the OnValueIncreased targets. SetUp builds the objects from
 * scene JSON, so the wiring by asset path, object id and operation name is exercised as well. The
 * tests then change the money and read the label's shortened text and the spy's record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/EventChannels.h"
#include "core/GameTypes.h"
#include "core/TwGameCurrency.h"
#include "core/TwGameCurrencyDisplay.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiTypes.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

using Tidewell::TwGameCurrency;
using Tidewell::TwGameCurrencyDisplay;

// Target of the money's OnValueIncreased in the scene below.
class IncreaseSpy : public engine::Component {
 public:
  // Makes Record callable by name, which the "call" entry in the scene JSON depends on.
  static void Describe(engine::Describer<IncreaseSpy>& d) { d.Operation("Record", &IncreaseSpy::Record); }
  void Record(int32_t increase) { increases.push_back(increase); }
  std::vector<int32_t> increases;
};

// The money and its display as a scene file sets them up, sharing one money-changed channel.
class TwGameCurrencyDisplayTest : public GameFixture {
 protected:
  void SetUp() override {
    // The types and the channel asset must be known before the scene is parsed: "$type" names are
    // looked up in the registry and "@" paths in the asset database. A "#" reference names an
    // object by id, optionally with the component wanted on it.
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    RegisterCurrencyTypes(r);
    RegisterUiTypes(r);
    r.Component<IncreaseSpy>("CurrencyIncreaseSpy");
    assets.Add("data/test/moneyChanged.json", std::make_unique<VoidEventChannelSO>());

    const nlohmann::json j = nlohmann::json::parse(R"({"$scene": "Money", "objects": [
      {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency",
        "_currencyChangedChannel": "@data/test/moneyChanged.json", "initialAmount": 1500,
        "delayAddition": 0.5, "savingKey": "money",
        "OnValueIncreased": [{"target": "#spy:CurrencyIncreaseSpy", "call": "Record"}]}]},
      {"id": "spy", "name": "Spy", "components": [{"$type": "CurrencyIncreaseSpy"}]},
      {"id": "label", "name": "Label", "components": [{"$type": "TextLabel"}]},
      {"id": "display", "name": "Display", "components": [{"$type": "TwGameCurrencyDisplay",
        "_currencyChangedChannel": "@data/test/moneyChanged.json", "currency": "#money",
        "txtValue": "#label:TextLabel"}]}
    ]})");
    engine::Diagnostics d;
    ASSERT_TRUE(engine::LoadSceneJson(scene, assets, j, "Money.json", "Money", d)) << d.Format();
    money = scene.FindComponent<TwGameCurrency>();
    spy = scene.FindComponent<IncreaseSpy>();
    label = scene.FindComponent<engine::TextLabel>();
    display = scene.FindComponent<TwGameCurrencyDisplay>();
    ASSERT_TRUE(money && spy && label && display);
  }

  TwGameCurrency* money = nullptr;
  IncreaseSpy* spy = nullptr;
  engine::TextLabel* label = nullptr;
  TwGameCurrencyDisplay* display = nullptr;
};

TEST_F(TwGameCurrencyDisplayTest, DisplayFollowsEveryChangeAndIncreasesAreReported) {
  money->Load();  // nothing saved: the initial amount, reported as one increase
  EXPECT_EQ(spy->increases, (std::vector<int32_t>{1500}));
  EXPECT_EQ(label->Text(), "1.5K") << "the display listens from the moment it is enabled";

  money->AddToCurrency(250, false);
  // Passing false leaves the 250 pending for the 0.5 seconds of delayAddition; only then does the
  // label go from 1500 to 1750.
  scene.AdvanceSeconds(0.5);
  EXPECT_EQ(label->Text(), "1.75K");
  EXPECT_TRUE(money->Pay(1000));
  EXPECT_EQ(label->Text(), "750");
  EXPECT_EQ(spy->increases, (std::vector<int32_t>{1500, 250})) << "a payment is no increase";

  // A disabled display misses the change: 50 is left while the label keeps 750.
  display->SetEnabled(false);
  EXPECT_TRUE(money->Pay(700));
  EXPECT_EQ(label->Text(), "750");
  display->SetEnabled(true);
  // Passing true skips the delay, so one step is enough. The 51 is 50 + 1, which shows that the
  // display reads the current amount and does not add to what it last showed.
  money->AddToCurrency(1, true);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(label->Text(), "51");
}

TEST_F(TwGameCurrencyDisplayTest, DisplayShowsTheAmountAtStart) {
  savedData.Save("money", int32_t{2000000000});
  // Blanked so that the "0" below has to be written by the display at Start. The amount is still
  // zero then, because neither the save nor the initial 1500 counts before Load.
  label->SetText("");
  scene.AdvanceFixedSteps(1);  // Start
  EXPECT_EQ(label->Text(), "0");
  money->Load();
  EXPECT_EQ(label->Text(), "2B");
}

}  // namespace
}  // namespace game::test
