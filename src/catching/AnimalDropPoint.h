#pragma once

#include "catching/DragDropPoint.h"

// The shrink machine's entrance: takes only wild creatures. Every arrival counts for analytics and, for
// a creature, for the DropAnimal mission of its wild area.
class AnimalDropPoint : public DragDropPoint {
 public:
  static void Describe(engine::Describer<AnimalDropPoint>& d);

  bool CanDropItem(DraggableItem* item) const override;
  void OnItemReachedDropTarget(DraggableItem* item) override;
};
