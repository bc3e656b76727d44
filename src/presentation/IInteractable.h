#pragma once

// Something an interaction point triggers once the keeper has stood on it long enough (the upgrade
// stations, the reception, the accessories stand and the bike station).
class IInteractable {
 public:
  virtual ~IInteractable() = default;
  // Whether a keeper who steps on the point now may trigger it.
  virtual bool IsInteractable() = 0;
  virtual void Interact() = 0;
};
