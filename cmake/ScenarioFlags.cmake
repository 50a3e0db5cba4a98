# The command-line flags a scenario script asks to run with, from its own
# "# flags: ..." line (the advertising test panel needs --ad-tests), so the
# desktop and browser runs of a script always agree.
function(crudehaul_scenario_flags script out)
  file(STRINGS ${script} lines REGEX "^# flags: ")
  set(flags "")
  foreach(line ${lines})
    string(REGEX REPLACE "^# flags: " "" line "${line}")
    string(APPEND flags " ${line}")
  endforeach()
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()
