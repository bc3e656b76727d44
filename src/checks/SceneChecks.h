#pragma once

#include "checks/DataChecks.h"

// The validator's rules that need a level built. Each scene holding a level manager is built headless
// (its components wake, nothing starts) once per LevelData of its GameSettings.Levels, with that level
// in it as the level manager would have it: a copy of the level's LevelTemplate, or the scene's own level
// when LevelManager.level names one. Faults name the object's place in the scene file or the level
// template (or the template instance it comes from), one list per rule.
struct LevelSceneFaults {
  // What the game needs and no loader can see: the managers the level's parts call, the level's
  // entrance, exit, stations and next-level point, every garden's customer queue, the stations switched
  // on by an unlock or the scene, the reception when the game pays there, and something that raises the
  // channel the missions start on.
  engine::Diagnostics wiring;
  // Texts and pictures (signs, labels, pad titles, unlock captions and icons) name only creatures of
  // their level; inside a garden, rare garden, wild area or a pad that opens a garden, only the creature
  // it holds. A garden or rare garden names one of the level's wild areas.
  engine::Diagnostics creatureNames;
  // A rare garden holds a real rare variant: its wild area's creature has a TypeRare of its own,
  // catalogued as rare, with the templates to be spawned wild and shown in the shop.
  engine::Diagnostics rareGardens;
  // Area1's creature can be caught at the player level a player arrives with.
  engine::Diagnostics firstArea;
  // The keeper can walk from his start to every pad, garden, rare garden, interaction point (stations,
  // reception, stands), used spawn point of the level's wild areas, portal part, the portal and the
  // next-level point, on the navigation mesh of the level with everything it can open shown and its
  // gate open.
  engine::Diagnostics reachable;
};

// The faults of every level scene of `context`: built on the first call and kept in the context.
const LevelSceneFaults& LevelSceneChecks(const DataCheckContext& context);
