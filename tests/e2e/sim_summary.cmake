# cmake -DSIM=<keeper-sim> -DASSETS=<assets> -P sim_summary.cmake
# Runs `keeper-sim --minutes 1 --seed 1 --json` on the shipped assets and checks that stdout is one
# JSON object with exactly the summary's keys (step_ms with exactly its four), errors a list, levels a
# list with one entry for the one level played (exactly its keys, entered at the start and not left),
# and that the run completed (exit 0, or 1 when it reported errors: those are printed).
execute_process(
  COMMAND ${SIM} --minutes 1 --seed 1 --json --assets ${ASSETS}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 AND NOT rc EQUAL 1)
  message(FATAL_ERROR "keeper-sim exited with ${rc}\n${err}")
endif()

set(expected seed level_index simulated_seconds wall_seconds speed_ratio fixed_steps step_ms
    missions_completed missions_jumped mission_index creatures_caught creatures_dropped shrunk_created
    stacked placed_in_gardens workers_hired worker_deliveries sold money_collected money player_level
    customers_spawned max_customers_in_shop bike_rides longest_stall_seconds peak_rss_mb levels errors)
set(expected_level level_index entered left missions_completed missions_jumped sold money_collected
    longest_stall_seconds first_sold gate_open)

# The member names of the JSON object at `path...` of `json`, sorted.
function(members json out)
  string(JSON n ERROR_VARIABLE bad LENGTH "${json}" ${ARGN})
  if(bad)
    message(FATAL_ERROR "not JSON where expected (${ARGN}): ${bad}\n${json}")
  endif()
  set(names)
  if(n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      string(JSON name MEMBER "${json}" ${ARGN} ${i})
      list(APPEND names ${name})
    endforeach()
  endif()
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

members("${out}" got)
list(SORT expected)
if(NOT got STREQUAL expected)
  message(FATAL_ERROR "summary keys differ\n  expected: ${expected}\n  got:      ${got}")
endif()
members("${out}" steps step_ms)
if(NOT steps STREQUAL "max;median;min;p99")
  message(FATAL_ERROR "step_ms keys differ: ${steps}")
endif()
string(JSON type TYPE "${out}" errors)
if(NOT type STREQUAL "ARRAY")
  message(FATAL_ERROR "errors is ${type}, expected a list")
endif()
string(JSON type TYPE "${out}" levels)
string(JSON n_levels ERROR_VARIABLE bad LENGTH "${out}" levels)
if(NOT type STREQUAL "ARRAY" OR NOT n_levels EQUAL 1)
  message(FATAL_ERROR "levels is ${type} of ${n_levels} entries, expected a list of one")
endif()
members("${out}" level_keys levels 0)
list(SORT expected_level)
if(NOT level_keys STREQUAL expected_level)
  message(FATAL_ERROR "levels[0] keys differ\n  expected: ${expected_level}\n  got:      ${level_keys}")
endif()
string(JSON level_index GET "${out}" levels 0 level_index)
string(JSON entered GET "${out}" levels 0 entered)
string(JSON left_type TYPE "${out}" levels 0 left)
if(NOT level_index EQUAL 0 OR entered GREATER 1 OR NOT left_type STREQUAL "NULL")
  message(FATAL_ERROR "levels[0]: level ${level_index} entered at ${entered}, left ${left_type}: expected level 0 "
                      "entered at the start and not left")
endif()
string(JSON steps_run GET "${out}" fixed_steps)
if(NOT steps_run EQUAL 3000)
  message(FATAL_ERROR "one minute is 3000 fixed steps, the run reported ${steps_run}")
endif()
if(rc EQUAL 1)
  string(JSON errors GET "${out}" errors)
  message(STATUS "the run reported errors: ${errors}")
endif()
