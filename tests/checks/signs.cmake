# The committed sign textures are exactly what the sign list paints: a sign
# edited in the list without painting again, a stale or missing PNG fails.
add_test(NAME content.signs
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:crudehaul_signs> -DLIST=${CMAKE_SOURCE_DIR}/content/source/signs.yaml
    -DOUT=${CMAKE_BINARY_DIR}/signs-check -DCOMPARE=${CMAKE_SOURCE_DIR}/content/textures
    -P ${CMAKE_SOURCE_DIR}/tools/content/signs/paint-signs.cmake)
