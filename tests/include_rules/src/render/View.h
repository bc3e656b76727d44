#pragma once
#include "core/Game.h"
#include "bot/Bot.h"  // expect: layer
#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
