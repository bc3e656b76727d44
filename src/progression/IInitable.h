#pragma once

// Something a zone's unlock item sets up when the item appears (a garden, a rare garden, a worker).
// InitOnUnlock runs once, when the item is revealed at a level-up; InitOnEnable runs every time the
// item is shown, the reveal included.
class IInitable {
 public:
  virtual ~IInitable() = default;
  virtual void InitOnUnlock() = 0;
  virtual void InitOnEnable() = 0;
};
