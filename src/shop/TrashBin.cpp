#include "shop/TrashBin.h"

#include <vector>

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"

void TrashBin::Describe(engine::Describer<TrashBin>& d) {
  d.Field("_trashChannel", &TrashBin::_trashChannel)
      .Operation("AddToTrash", &TrashBin::AddToTrash)
      .Operation("ClearTrash", &TrashBin::ClearTrash);
}

void TrashBin::OnEnable() {
  if (_trashChannel) _subscriptions.Add(_trashChannel->Subscribe(this, &TrashBin::AddToTrash));
  GetScene().GetSystem<Tidewell::TwTrash>().SetBin(this);
}

void TrashBin::OnDisable() {
  _subscriptions.Reset();
  if (auto* slot = GetScene().FindSystem<Tidewell::TwTrash>()) slot->ClearBin(this);
}

void TrashBin::AddToTrash(engine::SceneObject* go) {
  if (!go || go->IsDestroyed()) return;
  engine::Transform& bin = GetTransform();
  if (bin.IsChildOf(go->GetTransform())) return;
  go->SetActive(false);
  go->GetTransform().SetParent(&bin, true);
}

void TrashBin::ClearTrash() {
  // A copy: the children stay listed until the end of the frame, but the walk must not depend on it.
  const std::vector<engine::Transform*> parked = GetTransform().Children();
  for (engine::Transform* child : parked) GetScene().Destroy(child->Object());
  // Memory goes back when the destruction runs at the end of the frame; there is no collector to ask.
}
