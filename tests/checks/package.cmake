# The .deb as a player installs it: built, unpacked into a throwaway root,
# run from there, its desktop entry and metainfo validated. Only the release
# build is packaged: a sanitizer build is neither small nor for players.
if(NOT CRUDEHAUL_SANITIZE AND NOT CRUDEHAUL_TSAN AND NOT CRUDEHAUL_FUZZ)
  add_test(NAME package.deb COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check-package.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package.deb PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()
