# vt_expect_run(NAME <test> [EXIT <code>] [OUTPUT <regex>] [REFUSE <regex>] [OUTPUT_FILE <file>]
#               [ENVIRONMENT <VAR=value>...] [PROPERTIES <property> <value>...]
#               COMMAND <program> <args>...)
#
# A test that runs the program through expect_run.cmake: it passes only when the program exits
# with EXIT (0 by default; a crash never does) and its output matches OUTPUT and not REFUSE, and is
# OUTPUT_FILE's text exactly when that is given.
# A program that is one of our targets may be named as such.
set(VT_EXPECT_RUN ${CMAKE_CURRENT_LIST_DIR}/expect_run.cmake)

function(vt_expect_run)
  cmake_parse_arguments(PARSE_ARGV 0 run "" "NAME;EXIT;OUTPUT;REFUSE;OUTPUT_FILE" "ENVIRONMENT;PROPERTIES;COMMAND")
  if(NOT run_NAME OR NOT run_COMMAND)
    message(FATAL_ERROR "vt_expect_run needs a NAME and a COMMAND")
  endif()
  if(run_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vt_expect_run(${run_NAME}): unknown arguments ${run_UNPARSED_ARGUMENTS}")
  endif()
  list(POP_FRONT run_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  set(options)
  if(DEFINED run_EXIT)
    list(APPEND options -DEXPECT_CODE=${run_EXIT})
  endif()
  # A pattern may hold ';', which the list of options would split at.
  if(DEFINED run_OUTPUT)
    string(REPLACE ";" "\\;" pattern "${run_OUTPUT}")
    list(APPEND options "-DEXPECT_OUT=${pattern}")
  endif()
  if(DEFINED run_OUTPUT_FILE)
    list(APPEND options "-DEXPECT_FILE=${run_OUTPUT_FILE}")
  endif()
  if(DEFINED run_REFUSE)
    string(REPLACE ";" "\\;" pattern "${run_REFUSE}")
    list(APPEND options "-DREFUSE_OUT=${pattern}")
  endif()
  add_test(NAME ${run_NAME} COMMAND ${CMAKE_COMMAND} ${options} -P ${VT_EXPECT_RUN} -- ${program} ${run_COMMAND})
  if(run_ENVIRONMENT)
    set_tests_properties(${run_NAME} PROPERTIES ENVIRONMENT "${run_ENVIRONMENT}")
  endif()
  if(run_PROPERTIES)
    set_tests_properties(${run_NAME} PROPERTIES ${run_PROPERTIES})
  endif()
endfunction()
