# The build's targets are the layers, each compiled with only what its arrows
# allow:
#   crudehaul_core             the core: GLM and the standard library
#   crudehaul_backend_<name>   one per folder of src/backends: the core and its library
#   crudehaul_components       the game's components: the core
#   crudehaul_app              the program's pieces: everything
# Each is an object library; crudehaul_game packs them all into the one
# archive that programs link whole (components register themselves from
# static initialisers).
#
# How a forbidden include fails to compile:
# - a header of a backend, of the game or of the app includes its folder's
#   Layer.h, which stops the build unless the including target may see that
#   folder (CRUDEHAUL_LAYER_<NAME>); the check below makes sure each does;
# - for the core and the game, a library header (SDL, GL, Bullet, SQLite,
#   yaml-cpp, stb, CLI11) is shadowed by a stand-in that stops the build.
#
# The caller sets CRUDEHAUL_BACKENDS (the folders of src/backends this build
# uses), CRUDEHAUL_<NAME>_LIBS (what each links), CRUDEHAUL_<NAME>_SEES (other
# backends it may include) and CRUDEHAUL_APP_LIBS.

set(CRUDEHAUL_SRC ${CMAKE_SOURCE_DIR}/src)

# What every layer shares: the include root, GLM and the build's facts.
add_library(crudehaul_base INTERFACE)
target_include_directories(crudehaul_base INTERFACE ${CRUDEHAUL_SRC})
target_link_libraries(crudehaul_base INTERFACE ${CRUDEHAUL_BASE_LIBS})
target_compile_definitions(crudehaul_base INTERFACE
  CRUDEHAUL_VERSION="${PROJECT_VERSION}"
  CRUDEHAUL_SOURCE_CONTENT="${CMAKE_SOURCE_DIR}/content"
  CRUDEHAUL_FONT="${CRUDEHAUL_FONT}"
  CRUDEHAUL_FONT_BOLD="${CRUDEHAUL_FONT_BOLD}")
if(CRUDEHAUL_DEVELOPER)
  target_compile_definitions(crudehaul_base INTERFACE CRUDEHAUL_DEVELOPER=1)
endif()

# Permission to include a layer's headers: crudehaul_sees_<name>.
function(crudehaul_permission name)
  string(TOUPPER ${name} upper)
  add_library(crudehaul_sees_${name} INTERFACE)
  target_compile_definitions(crudehaul_sees_${name} INTERFACE CRUDEHAUL_LAYER_${upper}=1)
endfunction()
foreach(b ${CRUDEHAUL_BACKENDS})
  crudehaul_permission(${b})
endforeach()
crudehaul_permission(game)
crudehaul_permission(app)
add_library(crudehaul_sees_all INTERFACE)
target_link_libraries(crudehaul_sees_all INTERFACE crudehaul_sees_game crudehaul_sees_app)
foreach(b ${CRUDEHAUL_BACKENDS})
  target_link_libraries(crudehaul_sees_all INTERFACE crudehaul_sees_${b})
endforeach()

# Stand-ins for the libraries' headers, ahead of the system's on the core's
# and the game's include path. Only headers the system's own path would find
# need one: SDL's and Bullet's own folders are never on those paths at all.
set(walls ${CMAKE_BINARY_DIR}/layer-walls)
if(NOT EMSCRIPTEN AND NOT EXISTS ${walls}/.complete)
  set(found "")
  foreach(dir SDL2 GL GLES GLES2 GLES3 EGL KHR bullet yaml-cpp stb CLI)
    file(GLOB_RECURSE hs RELATIVE /usr/include /usr/include/${dir}/*)
    list(APPEND found ${hs})
  endforeach()
  list(APPEND found sqlite3.h sqlite3ext.h)
  foreach(h ${found})
    file(WRITE ${walls}/${h}
      "#error \"<${h}> is a library header: the core and the game reach libraries only through the core's interfaces\"\n")
  endforeach()
  file(WRITE ${walls}/.complete "")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/LayerGuards.cmake)

function(crudehaul_layer target)
  cmake_parse_arguments(L "WALLED" "" "SOURCES;LINKS" ${ARGN})
  add_library(${target} OBJECT ${L_SOURCES})
  target_link_libraries(${target} PUBLIC crudehaul_base PRIVATE ${L_LINKS})
  if(L_WALLED AND NOT EMSCRIPTEN)
    target_include_directories(${target} BEFORE PRIVATE ${walls})
  endif()
  if(CRUDEHAUL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # The sanitizer build runs the game's code at -O1, where the instrumented
  # suite runs far faster than at -O0; the tests stay at -O0, where they
  # compile fastest.
  if(CRUDEHAUL_SANITIZE)
    target_compile_options(${target} PRIVATE -O1)
  endif()
  set(CRUDEHAUL_LAYER_TARGETS ${CRUDEHAUL_LAYER_TARGETS} ${target} PARENT_SCOPE)
endfunction()

set(CRUDEHAUL_LAYER_TARGETS "")
file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CRUDEHAUL_SRC}/*.cpp)
set(placed "")
macro(crudehaul_sources out)
  set(${out} "")
  foreach(pattern ${ARGN})
    set(matched ${all_sources})
    list(FILTER matched INCLUDE REGEX "^${CRUDEHAUL_SRC}/${pattern}")
    list(APPEND ${out} ${matched})
  endforeach()
  list(APPEND placed ${${out}})
endmacro()

crudehaul_sources(core_sources "core/")
crudehaul_layer(crudehaul_core WALLED SOURCES ${core_sources})

foreach(b ${CRUDEHAUL_BACKENDS})
  crudehaul_check_guards(${CRUDEHAUL_SRC} backends/${b})
  crudehaul_sources(sources "backends/${b}/")
  if(CRUDEHAUL_${b}_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${CRUDEHAUL_${b}_EXCLUDE}")
  endif()
  set(sees crudehaul_sees_${b})
  foreach(other ${CRUDEHAUL_${b}_SEES})
    list(APPEND sees crudehaul_sees_${other})
  endforeach()
  crudehaul_layer(crudehaul_backend_${b} SOURCES ${sources} LINKS ${sees} ${CRUDEHAUL_${b}_LIBS})
endforeach()

crudehaul_check_guards(${CRUDEHAUL_SRC} game)
crudehaul_sources(game_sources "game/")
crudehaul_layer(crudehaul_components WALLED SOURCES ${game_sources} LINKS crudehaul_sees_game)

# Every library with its headers, for the programs (the app, tests, tools).
add_library(crudehaul_libs_all INTERFACE)
target_link_libraries(crudehaul_libs_all INTERFACE ${CRUDEHAUL_APP_LIBS})
foreach(b ${CRUDEHAUL_BACKENDS})
  target_link_libraries(crudehaul_libs_all INTERFACE ${CRUDEHAUL_${b}_LIBS})
endforeach()

crudehaul_check_guards(${CRUDEHAUL_SRC} app)
crudehaul_sources(app_sources "app/[A-Za-z]+\\.cpp$" "app/web/")
if(CRUDEHAUL_APP_EXCLUDE)
  list(FILTER app_sources EXCLUDE REGEX "${CRUDEHAUL_APP_EXCLUDE}")
endif()
crudehaul_layer(crudehaul_app SOURCES ${app_sources} LINKS crudehaul_sees_all crudehaul_libs_all)

# A source outside every layer (a new folder of src/) would be built by nothing.
set(stray ${all_sources})
list(REMOVE_ITEM stray ${placed})
foreach(b ${CRUDEHAUL_ALL_BACKENDS})
  list(FILTER stray EXCLUDE REGEX "^${CRUDEHAUL_SRC}/backends/${b}/")
endforeach()
list(FILTER stray EXCLUDE REGEX "^${CRUDEHAUL_SRC}/app/")
if(stray)
  list(GET stray 0 first)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${first})
  message(FATAL_ERROR "${rel} belongs to no layer: put it under src/core, src/backends/<name>, src/game or src/app")
endif()

# Everything but main(), in one archive.
set(packed "")
foreach(t ${CRUDEHAUL_LAYER_TARGETS})
  list(APPEND packed $<TARGET_OBJECTS:${t}>)
endforeach()
# The libraries are linked, but their headers stay with the layers that wrap them.
add_library(crudehaul_game STATIC ${packed})
target_link_libraries(crudehaul_game PUBLIC crudehaul_base PRIVATE crudehaul_libs_all)
