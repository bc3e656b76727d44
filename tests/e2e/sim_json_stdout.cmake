# cmake -DSIM=<keeper-sim> -DASSETS=<assets> -DWORK=<empty folder> -P sim_json_stdout.cmake
# With --json, stdout holds the summary alone, whatever the game logs on the way (to stderr): on a run
# long enough to reach level 2, and on a run over that run's save after it was damaged (the damage is
# reported, on stderr). stdout must be exactly one JSON object.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(save ${WORK}/save.db)

# Runs keeper-sim with the arguments after `label`; fails unless stdout is one JSON object (and the run
# completed: exit 0, or 1 when it reported errors). Sets <label>_out and <label>_err.
function(run_json label)
  execute_process(
    COMMAND ${SIM} --json --assets ${ASSETS} --save ${save} ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 AND NOT rc EQUAL 1)
    message(FATAL_ERROR "${label}: keeper-sim exited with ${rc}\n${err}")
  endif()
  string(STRIP "${out}" stripped)
  string(JSON type ERROR_VARIABLE bad TYPE "${stripped}")
  string(SUBSTRING "${stripped}" 0 1 first)
  string(LENGTH "${stripped}" n)
  if(n GREATER 0)
    math(EXPR lastAt "${n} - 1")
    string(SUBSTRING "${stripped}" ${lastAt} 1 last)
  endif()
  if(bad OR NOT type STREQUAL "OBJECT" OR NOT first STREQUAL "{" OR NOT last STREQUAL "}")
    message(FATAL_ERROR "${label}: stdout is not exactly one JSON object (${bad})\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  set(${label}_out "${stripped}" PARENT_SCOPE)
  set(${label}_err "${err}" PARENT_SCOPE)
endfunction()

run_json(long --minutes 40 --seed 1)
string(JSON level GET "${long_out}" level_index)
if(level LESS 1)
  message(WARNING "the 40-minute run stayed in level 1: the level change was not part of this check")
endif()

# The save, damaged past its header: recognisably a save, but unreadable.
file(REMOVE ${save}-wal ${save}-shm)
execute_process(COMMAND dd if=/dev/zero of=${save} bs=1024 seek=1 count=16 conv=notrunc
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not damage the save")
endif()
run_json(damaged --minutes 0.2 --seed 1)
if(damaged_err STREQUAL "")
  message(FATAL_ERROR "the damaged save was not reported on stderr")
endif()
