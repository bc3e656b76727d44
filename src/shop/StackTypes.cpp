/*
 * Enters the stack and garden types in the type registry, each under a fixed name, with their base
 * class and interfaces given as further template arguments.
 */
#include "catching/Detector.h"
#include "engine/data/Registry.h"
#include "progression/IInitable.h"
#include "shop/CharacterStack.h"
#include "shop/IShrinkDropPoint.h"
#include "shop/ShopChannels.h"
#include "shop/ShopTypes.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedDetector.h"
#include "shop/ShrinkedRareArea.h"

// Needs Detector registered first (the catching types).
void RegisterStackTypes(engine::TypeRegistry& r) {
  // Registered ahead of ShrinkedArea and ShrinkedRareArea, which both list it as an interface.
  r.Interface<IShrinkDropPoint>("IShrinkDropPoint");
  r.Asset<ShrinkedAreaEventChannelSO>("ShrinkedAreaEventChannelSO");
  r.Component<ShrinkedAnimal>("ShrinkedAnimal");
  r.Component<ShrinkedDetector, Detector>("ShrinkedDetector");
  r.Component<CharacterStack>("CharacterStack");
  r.Component<ShrinkedArea, IShrinkDropPoint, IInitable>("ShrinkedArea");
  r.Component<ShrinkedRareArea, IShrinkDropPoint, IInitable>("ShrinkedRareArea");
}
