# Runs `oakstone-world rng` with known arguments and checks its output and exit code.
# Usage: cmake -DTOOL=/path/to/oakstone-world -P rng_tool_test.cmake

function(expect_run expected_code expected_output)
  execute_process(COMMAND ${TOOL} rng ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL "${expected_code}")
    message(FATAL_ERROR "rng ${ARGN}: exit code ${code}, expected ${expected_code}\n${err}")
  endif()
  if(NOT "${expected_output}" STREQUAL "*" AND NOT out STREQUAL "${expected_output}")
    message(FATAL_ERROR "rng ${ARGN}: printed\n${out}expected\n${expected_output}")
  endif()
  if(expected_code EQUAL 2 AND err STREQUAL "")
    message(FATAL_ERROR "rng ${ARGN}: no message on bad arguments")
  endif()
endfunction()

expect_run(0 "1559595546\n1755192844\n1649316166\n" 0 3)
expect_run(0 "534011718\n237820880\n" -1 2)
expect_run(0 "" 5 0)
expect_run(0 "7\n8\n7\n" 0 3 --below 10)
expect_run(0 "2\n3\n" 0 2 --range -5 5)
expect_run(0 "26\n12\n70\n" 0 3 --bytes)

expect_run(2 "*" 0)                           # COUNT missing
expect_run(2 "*" 0 x)                         # not a number
expect_run(2 "*" 2147483648 1)                # seed beyond 32 bits
expect_run(2 "*" 0 1 --below 0)
expect_run(2 "*" 0 1 --below -3)
expect_run(2 "*" 0 1 --range 5 5)
expect_run(2 "*" 0 1 --range 6 5)
expect_run(2 "*" 5 99999999999)               # a count it cannot serve in any reasonable time
expect_run(2 "*" 0 1 --range 1)               # one bound only
expect_run(2 "*" 0 1 --below 3 --bytes)       # one mode at a time
