# `crudehaul --check` over the game's content must find nothing; over a folder
# with one problem of each kind it must name each at its file, line and column
# and exit 2. The game itself refuses that folder's scenes on the boot card.
add_test(NAME content.check COMMAND crudehaul --check --content ${CMAKE_SOURCE_DIR}/content)
set(CRUDEHAUL_BROKEN tests/fixtures/broken)
add_test(NAME content.check_broken
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:crudehaul> "-DARGS=--check|--content|${CRUDEHAUL_BROKEN}"
    -DWORKDIR=${CMAKE_SOURCE_DIR} -DEXIT=2 -DEXPECTED=${CMAKE_SOURCE_DIR}/${CRUDEHAUL_BROKEN}/check.expected
    -P ${CMAKE_SOURCE_DIR}/tools/expect-output.cmake)
set(store ${CMAKE_CURRENT_BINARY_DIR}/scenario-prefs/content-broken.sqlite3)
add_test(NAME content.start_broken
  COMMAND sh -c "rm -f '${store}' '${store}-wal' '${store}-shm' && mkdir -p '${CMAKE_CURRENT_BINARY_DIR}/scenario-prefs' && exec '${CMAKE_COMMAND}' '-DEXE=$<TARGET_FILE:crudehaul>' '-DARGS=--headless|--frames|240|--prefs|${store}|--content|${CRUDEHAUL_BROKEN}' '-DWORKDIR=${CMAKE_SOURCE_DIR}' -DEXIT=2 -DMATCH=lines '-DEXPECTED=${CMAKE_SOURCE_DIR}/${CRUDEHAUL_BROKEN}/start.expected' -P '${CMAKE_SOURCE_DIR}/tools/expect-output.cmake'")
set_tests_properties(content.start_broken PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 60)
# The generated content is what content/source makes, byte for byte.
add_test(NAME content.generated COMMAND crudehaul_content --check --content ${CMAKE_SOURCE_DIR}/content)
# A bad source is named at its file, line and column, and nothing is written.
add_test(NAME content.generated_broken
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:crudehaul_content>
    "-DARGS=--content|tests/fixtures/worldgen-broken|--out|${CMAKE_CURRENT_BINARY_DIR}/worldgen-broken"
    -DWORKDIR=${CMAKE_SOURCE_DIR} -DEXIT=2 -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/fixtures/worldgen-broken/check.expected
    -P ${CMAKE_SOURCE_DIR}/tools/expect-output.cmake)
