# The build itself keeps the layers apart: each probe below is one way game
# or core code might reach what it may not, compiled as that layer is, and
# each must fail to compile with the layer's own message. A probe compiled
# as the layer that owns the header must build, so the probes fail for the
# right reason.
set(probes ${CMAKE_BINARY_DIR}/layering-probes/src/game/probe)
file(RELATIVE_PATH up ${probes} ${CMAKE_SOURCE_DIR}/src)
set(backend "is a backend")
set(library "is a library header")
# name | layer compiled as | include lines (\n between) | what the failure says (- : it builds)
set(layering_probes
  "plain|game|#include \"backends/gl/GlApi.h\"|${backend}"
  "relative|game|#include \"${up}/backends/gl/GlApi.h\"|${backend}"
  "dot_relative|game|#include \"./${up}/backends/sqlite/SqlitePrefStorage.h\"|${backend}"
  "double_slash|game|#include \"backends//bullet/BulletPhysicsWorld.h\"|${backend}"
  "absolute|game|#include \"${CMAKE_SOURCE_DIR}/src/backends/sdl/SdlWindow.h\"|${backend}"
  "macro|game|#define HEADER \"backends/yaml/ModelFile.h\"\\n#include HEADER|${backend}"
  "app|game|#include \"app/Backends.h\"|is the program"
  "core_to_game|core|#include \"game/play/LevelComplete.h\"|holds the game's components"
  "backend_to_backend|sqlite|#include \"backends/gl/GlApi.h\"|${backend}"
  "sdl|game|#include <SDL2/SDL.h>|${library}"
  "sdl_own_folder|core|#include <SDL.h>|SDL.h: No such file"
  "gles|core|#include <GLES3/gl3.h>|${library}"
  "bullet|game|#include <bullet/btBulletDynamicsCommon.h>|${library}"
  "sqlite|game|#include <sqlite3.h>|${library}"
  "yaml|core|#include <yaml-cpp/yaml.h>|${library}"
  "stb|game|#include <stb/stb_image.h>|${library}"
  "cli|core|#include <CLI/CLI.hpp>|${library}"
  "owner_builds|gl|#include \"backends/gl/GlApi.h\"|-")
foreach(row ${layering_probes})
  string(REPLACE "|" ";" f "${row}")
  list(GET f 0 name)
  list(GET f 1 layer)
  list(GET f 2 text)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE ${probes}/${name}.cpp "${text}\nint layering_probe_${name};\n")
  add_library(layering_probe_${name} OBJECT EXCLUDE_FROM_ALL ${probes}/${name}.cpp)
  if(layer STREQUAL "core")
    set(t crudehaul_core)
  elseif(layer STREQUAL "game")
    set(t crudehaul_components)
  else()
    set(t crudehaul_backend_${layer})
  endif()
  # Compiled exactly as that layer's own sources are.
  foreach(p INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET layering_probe_${name} PROPERTY ${p} "$<TARGET_PROPERTY:${t},${p}>")
  endforeach()
endforeach()
string(REPLACE ";" "|" rows "${layering_probes}")
add_test(NAME layering COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} "-DROWS=${rows}"
  -P ${CMAKE_SOURCE_DIR}/tools/layering-probes.cmake)
# Ninja must not run twice at once in one build folder.
set_tests_properties(layering PROPERTIES RESOURCE_LOCK build_folder TIMEOUT 300)

# A header that does not say its layer stops the configure.
add_test(NAME layering.unguarded_header
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/layering/src -DFOLDER=backends/gl
    -P ${CMAKE_SOURCE_DIR}/cmake/LayerGuards.cmake)
set_tests_properties(layering.unguarded_header PROPERTIES
  PASS_REGULAR_EXPRESSION "src/backends/gl/Stray\\.hpp: a header of src/backends/gl starts")
