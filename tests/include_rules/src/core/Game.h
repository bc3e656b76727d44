#pragma once
#include "engine/core/Object.h"
#include "framework/Widget.h"
#include "bot/Bot.h"  // expect: layer
#include "render/View.h"  // expect: layer
#include "checks/Rules.h"  // expect: layer
#include "engine/physics/detail/WorldImpl.h"  // expect: detail
#include <imgui.h>  // expect: library
#include <bot/Bot.h>  // expect: layer
