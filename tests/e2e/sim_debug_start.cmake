# cmake -DSIM=<keeper-sim> -DASSETS=<assets> -DWORK=<empty folder> -P sim_debug_start.cmake
# keeper-sim --debug --save s.db --start level=1,mission=3,money=500 --minutes 1 --json reports the run in
# level index 1 at mission index 3, its money counted from 500; a second run on that save, without the
# tools, goes on from there.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(save ${WORK}/s.db)

function(run label)
  execute_process(
    COMMAND ${SIM} --json --assets ${ASSETS} --save ${save} ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: keeper-sim exited with ${rc}\n${err}")
  endif()
  set(${label}_out "${out}" PARENT_SCOPE)
endfunction()

function(expect label json key expected)
  string(JSON value GET "${json}" ${key})
  if(NOT value EQUAL expected)
    message(FATAL_ERROR "${label}: ${key} is ${value}, expected ${expected}\n${json}")
  endif()
endfunction()

# The line developers type, the bot playing: the level and the mission of the start, the money never
# above the 500 of the start plus what was collected.
run(start --debug --start level=1,mission=3,money=500 --minutes 1)
expect(start "${start_out}" level_index 1)
expect(start "${start_out}" mission_index 3)
string(JSON entered GET "${start_out}" levels 0 level_index)
if(NOT entered EQUAL 1)
  message(FATAL_ERROR "the run did not enter level index 1 first (${entered})")
endif()
string(JSON money GET "${start_out}" money)
string(JSON collected GET "${start_out}" money_collected)
math(EXPR most "500 + ${collected}")
if(money GREATER most)
  message(FATAL_ERROR "money ${money} from a start of 500 with ${collected} collected")
endif()

# The next run on that save, without the tools, goes on from there.
run(again --minutes 0.2)
expect(again "${again_out}" level_index 1)
expect(again "${again_out}" mission_index 3)

# Nobody playing, on a fresh save: the money is exactly the start's.
file(REMOVE ${save} ${save}-wal ${save}-shm)
run(idle --debug --start level=1,mission=3,money=500 --no-bot --minutes 0.2)
expect(idle "${idle_out}" money 500)
expect(idle "${idle_out}" mission_index 3)
