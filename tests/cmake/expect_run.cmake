# Runs one program and checks how it ended and what it said, so that a test fails on a crash or a
# wrong exit code however right the output looked.
#
#   cmake [-DEXPECT_CODE=<n>] [-DEXPECT_OUT=<regex>] [-DREFUSE_OUT=<regex>] [-DEXPECT_FILE=<file>]
#         -P expect_run.cmake -- <program> <args>...
#
# EXPECT_CODE is the exit code wanted (0 when not given); a signal never matches it. The
# program's stdout and stderr are read together, in the order written, with each line break
# read as a space; EXPECT_OUT must match that somewhere, REFUSE_OUT must not; the output as it
# came must be EXPECT_FILE's text, byte for byte, when that is given. The environment is
# the test's own (its ENVIRONMENT property). Tests use vt_expect_run() from ExpectRun.cmake.
set(command)
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_dashes)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "no program given: expect_run.cmake -- <program> <args>...")
endif()
if(NOT DEFINED EXPECT_CODE)
  set(EXPECT_CODE 0)
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code STREQUAL "${EXPECT_CODE}")
  message(FATAL_ERROR "exit ${code}, wanted ${EXPECT_CODE}\n${out}")
endif()
if(DEFINED EXPECT_FILE)
  file(READ ${EXPECT_FILE} wanted)
  if(NOT out STREQUAL wanted)
    message(FATAL_ERROR "output differs from ${EXPECT_FILE}:\n--- got\n${out}--- wanted\n${wanted}")
  endif()
endif()
string(REPLACE "\n" " " flat "${out}")
if(DEFINED EXPECT_OUT AND NOT flat MATCHES "${EXPECT_OUT}")
  message(FATAL_ERROR "output does not match ${EXPECT_OUT}:\n${out}")
endif()
if(DEFINED REFUSE_OUT AND flat MATCHES "${REFUSE_OUT}")
  message(FATAL_ERROR "output has ${REFUSE_OUT}:\n${out}")
endif()
