#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// Targets of the waypoint line and of the mission cameras. `None` means no target.
enum class PointType : int32_t {
  DropPoint = 0,
  Shop = 1,
  Area1 = 2,
  Area2 = 3,
  Area3 = 4,
  Area4 = 5,
  NextLevel = 6,
  PickableRope = 7,
  PickableWeapon = 8,
  StackPoint = 9,
  FirstGarden = 10,
  Reception = 11,
  Enterance = 12,
  ShrinkUpgrade = 13,
  Garden = 14,
  Area1ShrinkedRare = 15,
  Area2ShrinkedRare = 16,
  Area3ShrinkedRare = 17,
  Area4ShrinkedRare = 18,
  Zone1 = 19,
  Zone2 = 20,
  Zone3 = 21,
  Zone4 = 22,
  PortalDropPoint = 23,
  FirstZoneDisplay = 24,
  None = 25,
};

// Where the waypoint line ends for one component, and the marker shown while it is the waypoint.
struct PointTarget {
  engine::Ref<engine::SceneObject> Target;  // where the line ends
  // Horizontal distance (world units) at which the target counts as reached; -1 keeps the line's own.
  int32_t MinDistanceToTarget = -1;
  engine::Ref<engine::SceneObject>
      EnableOnPoint;  // marker switched on while this is the waypoint; may be empty

  static void Describe(engine::Describer<PointTarget>& d);
};
