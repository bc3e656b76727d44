#pragma once

#include "engine/anim/TweenTypes.h"

namespace engine {

// The progress of `ease` at time fraction `t`. t <= 0 gives exactly 0, t >= 1 exactly 1; between, Back
// and Elastic eases leave [0, 1] for a while.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
