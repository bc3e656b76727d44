#pragma once

#include <cstdint>

#include "catching/CharacterDrag.h"
#include "catching/RopeChannels.h"
#include "core/CatalogueTypes.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

class DragRope;
class RopeDisplay;

// A HUD slot for one of the keeper's ropes: shows the rope's badge, or `_parentEmpty` when it holds
// none. While enabled it hears the rope channels and greys the icon while its rope is out.
class RopeHudSlot : public engine::Component {
 public:
  static void Describe(engine::Describer<RopeHudSlot>& d);

  // --- settings ---
  engine::Ref<RopeDisplay> _ropeDisplay;
  engine::Ref<engine::SceneObject> _parentEmpty;  // shown while the slot holds no rope
  RopeEventChannelSO* _onRopeActivate = nullptr;
  RopeEventChannelSO* _onRopeDeactivate = nullptr;

  // Forgets the rope: shows _parentEmpty and hides the rope display.
  void SetEmpty();
  // Shows `ropeContainer`'s rope. The same rope object with the same data Id changes nothing (the
  // display is not restarted); otherwise the display is filled, _parentEmpty hidden and the display's
  // object deactivated and activated again (its show animations replay). A container without data
  // is ignored: there is nothing to show.
  void SetFull(const CharacterDrag::RopeContainer& ropeContainer);

  bool IsEmpty() const { return _isEmpty; }
  // The shown rope data's Id; 0 while empty.
  int32_t RopeId() const { return _isEmpty ? 0 : ropeData.Id; }
  // A rope is shown and it is not out.
  bool IsRopeAvailable() const;
  DragRope* CurrentRope() const { return _currentRope.Get(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Either rope channel: recolours the icon when `rope` is the slot's rope.
  void OnRopeChanged(DragRope* rope);

  engine::Ref<DragRope> _currentRope;
  RopeData ropeData;  // a copy: the slot never reads the catalogue again
  bool _isEmpty = true;
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
