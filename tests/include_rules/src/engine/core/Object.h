#pragma once
#include <vector>
#include "engine/core/Math.h"
#include "Math.h"
