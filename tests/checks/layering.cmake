# Core and game files include no backend header (sdl, gl, bullet, sqlite, ads,
# os, headless, stb, yaml, web) and no library those wrap; the checker itself must
# catch each kind of leak in a small fake tree and pass the backends' own includes.
add_test(NAME layering COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check-layering.sh ${CMAKE_SOURCE_DIR})
add_test(NAME layering.catches_leaks
  COMMAND ${CMAKE_COMMAND} -DEXE=sh "-DARGS=${CMAKE_SOURCE_DIR}/tools/check-layering.sh|${CMAKE_CURRENT_SOURCE_DIR}/fixtures/layering"
    -DWORKDIR=${CMAKE_SOURCE_DIR} -DEXIT=1 -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/layering/expected.txt
    -P ${CMAKE_SOURCE_DIR}/tools/expect-output.cmake)
