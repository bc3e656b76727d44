# Every library comes from its Debian package; include directories are SYSTEM so that
# warnings-as-errors applies to our code only.
find_package(PkgConfig REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(GTest CONFIG REQUIRED)
find_package(benchmark CONFIG REQUIRED)
find_package(Threads REQUIRED)
# Bullet through pkg-config: Debian's BulletConfig.cmake is broken (relative include dir, a missing library).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour (librecast-dev) ships no CMake or pkg-config file: find the headers and the three libraries
# the navigation uses. DT_POLYREF64 stays undefined, as the Debian libraries were built.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(Recast::Navigation INTERFACE IMPORTED)
target_link_libraries(Recast::Navigation INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
set_target_properties(Recast::Navigation PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")

foreach(lib glm::glm nlohmann_json::nlohmann_json SQLite::SQLite3 fmt::fmt spdlog::spdlog CLI11::CLI11
    PkgConfig::BULLET)
  get_target_property(_inc ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  if(_inc)
    set_target_properties(${lib} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}")
  endif()
endforeach()

# The desktop front end (src/render): window and input, GL through libepoxy, the HUD, screenshots.
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
foreach(lib SDL2::SDL2 OpenGL::OpenGL PkgConfig::EPOXY PkgConfig::IMGUI PkgConfig::STB)
  get_target_property(_inc ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  if(_inc)
    set_target_properties(${lib} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}")
  endif()
endforeach()
