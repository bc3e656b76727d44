#pragma once

#include "engine/data/RegistryFwd.h"

// Registers the shop's trash bin. Harmless to call more than once.
void RegisterShopTypes(engine::TypeRegistry& r);
// Registers ShrinkManager and ShrinkSlot. Harmless to call more than once.
void RegisterShrinkTypes(engine::TypeRegistry& r);
// Registers the shrunk creatures, their sensor, the stack, gardens and rare gardens, and the garden
// channel. After the catching types: the sensor derives from their Detector. Harmless to call more
// than once.
void RegisterStackTypes(engine::TypeRegistry& r);
// The upgrade stations, their menus and buttons, with the interaction point they open on.
void RegisterUpgradeTypes(engine::TypeRegistry& r);
// Registers the customers, their queues, the reception, the payment pieces and the accessories stand.
// Needs the stack types (gardens), the upgrade types (the interaction point) and the character types
// (pickables) first. Harmless to call more than once.
void RegisterCustomerTypes(engine::TypeRegistry& r);
