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

foreach(lib glm::glm nlohmann_json::nlohmann_json SQLite::SQLite3 fmt::fmt spdlog::spdlog CLI11::CLI11)
  get_target_property(_inc ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  if(_inc)
    set_target_properties(${lib} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}")
  endif()
endforeach()
