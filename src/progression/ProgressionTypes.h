#pragma once

#include "engine/data/RegistryFwd.h"

// The experience system with its level display, bar, popup and unlocked-item UI.
void RegisterExperienceTypes(engine::TypeRegistry& r);
// The purchasable, unlockable and level-locked areas. After the experience and HUD types: the areas
// show a LevelDisplay and a RopeDisplay.
void RegisterAreaTypes(engine::TypeRegistry& r);
// Zones, their milestones and items, and the unlock schedule.
void RegisterZoneTypes(engine::TypeRegistry& r);
// The missions' enumeration, records and components (with the guide to a level's end).
void RegisterMissionTypes(engine::TypeRegistry& r);
// The gate, the portal with its parts, the next-level point and the loading scene's manager. After
// the catching types: the portal and its parts derive from the drop point and the draggable item.
void RegisterGateTypes(engine::TypeRegistry& r);
