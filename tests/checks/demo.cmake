# The attract demo on a level, as tools/run-game.sh plays it without a
# display: it drives and says how it went. The save it is given lies in a
# folder that does not exist, so a demo that touched the store would fail.
add_test(NAME demo.level
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:crudehaul>
    "-DARGS=--headless|--demo-level|1|--fps|0|--prefs|/nonexistent/crudehaul/prefs.sqlite3"
    -DWORKDIR=${CMAKE_SOURCE_DIR} -DEXIT=0 -DMATCH=lines
    -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/checks/expected/demo-level.expected
    -P ${CMAKE_SOURCE_DIR}/tools/expect-output.cmake)
set_tests_properties(demo.level PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 120)
