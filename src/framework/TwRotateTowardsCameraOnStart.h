#pragma once

#include "engine/core/Object.h"

namespace Tidewell {

// A billboard turned once, at its first frame, to look along the main camera's forward direction.
class TwRotateTowardsCameraOnStart : public engine::Component {
 public:
  void Start() override;
};

}  // namespace Tidewell
