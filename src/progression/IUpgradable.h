#pragma once

// Something a zone's upgrade item improves by one step (a look that changes, a worker).
class IUpgradable {
 public:
  virtual ~IUpgradable() = default;
  virtual void Upgrade() = 0;
};
