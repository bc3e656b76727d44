/*
 * Registers the core enums, data assets and components with the type registry, each under the
 * string name that data uses for it. The assets cover the static catalogue and most event
 * channels; the components are the listeners, the raiser and the managers placed on scene objects.
 * Records such as AnimalEntry or AreaData have no line here, since they occur only inside the
 * fields of a registered asset.
 */
#include "core/AreaTypeChannelEventListener.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/IntChannelEventListener.h"
#include "core/StringEventChannelSO.h"
#include "core/UnusedTypesData.h"
#include "core/VoidChannelEventListener.h"
#include "core/VoidChannelRaiser.h"
#include "engine/data/Registry.h"

void RegisterCoreTypes(engine::TypeRegistry& r) {
  // Pairs each name with its enumerator by hand. A new creature needs a line here as well as in
  // the enum and in AnimalTypeName, and the spelling should be the same in all three.
  r.Enum<AnimalType>("AnimalType", {{"Ant", AnimalType::Ant},
                                    {"LadyBug", AnimalType::LadyBug},
                                    {"Bee", AnimalType::Bee},
                                    {"Frog", AnimalType::Frog},
                                    {"Mantis", AnimalType::Mantis},
                                    {"Spider", AnimalType::Spider},
                                    {"TRex", AnimalType::TRex},
                                    {"Caterpillar", AnimalType::Caterpillar},
                                    {"CaterpillarSmall", AnimalType::CaterpillarSmall},
                                    {"SpiderSmall", AnimalType::SpiderSmall},
                                    {"AntRare", AnimalType::AntRare},
                                    {"Snail", AnimalType::Snail},
                                    {"Gecko", AnimalType::Gecko},
                                    {"MantisRare", AnimalType::MantisRare},
                                    {"BeeRare", AnimalType::BeeRare}});
  // These values double as positions in a level's AreasData, so Area4 stands for entry 3 and a
  // further area would have to continue at 4.
  r.Enum<AreaType>("AreaType", {{"Area1", AreaType::Area1},
                                {"Area2", AreaType::Area2},
                                {"Area3", AreaType::Area3},
                                {"Area4", AreaType::Area4}});

  // Catalogue.
  r.Asset<GameSettings>("GameSettings");
  r.Asset<AnimalEntryData>("AnimalEntryData");
  r.Asset<RopesData>("RopesData");
  r.Asset<WeaponData>("WeaponData");
  r.Asset<LevelData>("LevelData");
  r.Asset<LevelMissionsData>("LevelMissionsData");
  r.Asset<ExperienceLevelsData>("ExperienceLevelsData");
  r.Asset<UpgradeLevelsDataSO>("UpgradeLevelsDataSO");
  r.Asset<UnusedTypesData>("UnusedTypesData");  // the validator's list of component types left unplaced

  // Event channels and their listeners.
  r.Asset<VoidEventChannelSO>("VoidEventChannelSO");
  r.Asset<IntEventChannelSO>("IntEventChannelSO");
  r.Asset<SceneObjectEventChannelSO>("SceneObjectEventChannelSO");
  r.Asset<AreaTypeEventChannelSO>("AreaTypeEventChannelSO");
  r.Asset<AnimalTypeChannelSO>("AnimalTypeChannelSO");
  // Registered as a component, unlike the five channels above, which are assets: it lives on an
  // object rather than in a data file of its own.
  r.Component<StringEventChannelSO>("StringEventChannelSO");
  r.Component<VoidChannelEventListener>("VoidChannelEventListener");
  r.Component<VoidChannelRaiser>("VoidChannelRaiser");
  r.Component<IntChannelEventListener>("IntChannelEventListener");
  // The listener is a component while its channel is an asset, so several listeners can point to
  // one channel and differ only in their area type.
  r.Component<AreaTypeChannelEventListener>("AreaTypeChannelEventListener");

  // Managers.
  r.Component<GameManager>("GameManager");
  r.Component<DataManager>("DataManager");
}
