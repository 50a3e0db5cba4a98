# Runs a program and checks its exit status and what it writes on standard error.
#   cmake -DEXE=prog -DARGS="a|b|c" -DWORKDIR=dir -DEXIT=2 -DEXPECTED=file [-DMATCH=exact|lines] -P expect-output.cmake
# exact: standard error is the expected file, line for line, in order;
# lines: every line of the expected file occurs somewhere in standard error.
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${EXE}" ${args} WORKING_DIRECTORY "${WORKDIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "${EXIT}")
  message(FATAL_ERROR "exit status ${rc}, expected ${EXIT}\nstandard error:\n${err}")
endif()
file(STRINGS "${EXPECTED}" want)
string(REGEX REPLACE "\n$" "" got "${err}")
if(MATCH STREQUAL "lines")
  foreach(line IN LISTS want)
    string(FIND "${err}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "missing from standard error: ${line}\nstandard error:\n${err}")
    endif()
  endforeach()
else()
  string(REPLACE ";" "\n" wantText "${want}")
  if(NOT got STREQUAL wantText)
    message(FATAL_ERROR "standard error differs.\nexpected:\n${wantText}\ngot:\n${got}")
  endif()
endif()
