# The browser build: the same engine and components compiled with emscripten,
# linked with the libraries tools/web/deps.sh builds from Debian's sources.
# Two programs come out of it:
#   web/crudehaul.{js,wasm,data}  the game for the page in web/ (WebGL 2, touch, IndexedDB)
#   crudehaul_node.{js,wasm}      the same game headless under Node, for the scenario scripts
if(NOT CRUDEHAUL_WEB_PREFIX OR NOT EXISTS "${CRUDEHAUL_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "CRUDEHAUL_WEB_PREFIX must name the folder tools/web/deps.sh printed "
                      "(build with: bash tools/web/build.sh)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${CRUDEHAUL_WEB_PREFIX}")
# Ours, not the stub emscripten's own sysroot has for its downloading ports.
find_package(SDL2 REQUIRED CONFIG PATHS ${CRUDEHAUL_WEB_PREFIX}/lib/cmake/SDL2 NO_DEFAULT_PATH)
# The three Bullet libraries the game links (tools/web/deps.sh builds no others).
find_path(BULLET_INCLUDE_DIRS btBulletDynamicsCommon.h PATH_SUFFIXES bullet REQUIRED)
foreach(lib BulletDynamics BulletCollision LinearMath)
  find_library(CRUDEHAUL_${lib} ${lib} REQUIRED)
  list(APPEND BULLET_LIBRARIES ${CRUDEHAUL_${lib}})
endforeach()
find_package(yaml-cpp REQUIRED CONFIG PATHS ${CRUDEHAUL_WEB_PREFIX}/lib/cmake/yaml-cpp NO_DEFAULT_PATH)
find_library(CRUDEHAUL_SQLITE sqlite3 REQUIRED)
find_library(CRUDEHAUL_STB stb REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(NODE node nodejs REQUIRED)

set(CRUDEHAUL_EM_FLAGS -fexceptions)
add_compile_options(${CRUDEHAUL_EM_FLAGS} -Wno-deprecated-experimental-coroutine)
add_link_options(${CRUDEHAUL_EM_FLAGS})

# The fonts sit at Debian's paths on the host (Node) and in the page's pack alike.
set(CRUDEHAUL_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(CRUDEHAUL_FONT_BOLD /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(font ${CRUDEHAUL_FONT})
set(font_bold ${CRUDEHAUL_FONT_BOLD})
# What libc++ 13 lacks, and the headers deps.sh copied (GLM, stb, CLI11).
add_library(crudehaul_web_base INTERFACE)
target_include_directories(crudehaul_web_base SYSTEM BEFORE INTERFACE ${CMAKE_SOURCE_DIR}/src/backends/web/libcxx13)
target_include_directories(crudehaul_web_base SYSTEM INTERFACE ${CRUDEHAUL_WEB_PREFIX}/include)
set(CRUDEHAUL_BASE_LIBS crudehaul_web_base)
set(CRUDEHAUL_ALL_BACKENDS sdl gl bullet sqlite yaml stb os headless web)
set(CRUDEHAUL_BACKENDS ${CRUDEHAUL_ALL_BACKENDS})
set(CRUDEHAUL_sdl_LIBS SDL2::SDL2-static)
set(CRUDEHAUL_sdl_SEES gl)  # the window makes the GL context and loads its entry points
set(CRUDEHAUL_gl_SEES stb)  # screenshots are written as PNG files
set(CRUDEHAUL_gl_LIBS ${CRUDEHAUL_STB})
add_library(crudehaul_bullet_libs INTERFACE)
target_include_directories(crudehaul_bullet_libs SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(crudehaul_bullet_libs INTERFACE ${BULLET_LIBRARIES})
set(CRUDEHAUL_bullet_LIBS crudehaul_bullet_libs)
set(CRUDEHAUL_sqlite_LIBS ${CRUDEHAUL_SQLITE})
set(CRUDEHAUL_yaml_LIBS yaml-cpp)
set(CRUDEHAUL_stb_LIBS ${CRUDEHAUL_STB})
# The desktop's opener (xdg-open) gives way to the browser's (a new tab).
set(CRUDEHAUL_os_EXCLUDE "/os/OpenAddress\\.cpp$")
set(CRUDEHAUL_APP_LIBS SDL2::SDL2-static)
set(CRUDEHAUL_APP_EXCLUDE "/app/(main|web/WebMain)\\.cpp$")
include(cmake/Layers.cmake)

# CMake knows no whole-archive spelling for emscripten; its linker takes GNU's.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
set(CRUDEHAUL_LINK "$<LINK_LIBRARY:WHOLE_ARCHIVE,crudehaul_game>" crudehaul_sees_all crudehaul_libs_all)

set(common_link
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString)

# The page's game.
set(web_out ${CMAKE_BINARY_DIR}/web)
file(MAKE_DIRECTORY ${web_out})
add_executable(crudehaul src/app/web/WebMain.cpp)
set_target_properties(crudehaul PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_out} SUFFIX ".js")
target_link_libraries(crudehaul PRIVATE ${CRUDEHAUL_LINK} idbfs.js)
target_link_options(crudehaul PRIVATE ${common_link}
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sFORCE_FILESYSTEM=1 -sEXPORTED_FUNCTIONS=_main,_crudehaul_query,_crudehaul_back,_crudehaul_flush
  --pre-js ${CMAKE_SOURCE_DIR}/src/backends/web/crudehaul.pre.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${font}@${font}" "SHELL:--preload-file ${font_bold}@${font_bold}"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/content/README.md"
  # What the world is made from stays with the makers; the game reads what it made.
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/content/source")
set_property(TARGET crudehaul APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/backends/web/crudehaul.pre.js)
if(CRUDEHAUL_WERROR)
  target_compile_options(crudehaul PRIVATE -Werror)
endif()

# The page around it, the icons drawn from the one SVG, then the version
# stamp that names every shipped file for the offline cache.
file(GLOB web_page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
list(FILTER web_page EXCLUDE REGEX ".*/(README\\.md|sw\\.js)$")
set(icon_svg ${CMAKE_SOURCE_DIR}/packaging/crudehaul.svg)
# A maskable icon keeps its picture inside the middle 80% on a full
# background: the launcher crops the rest to its own shape.
file(READ ${icon_svg} icon_text)
string(FIND "${icon_text}" "<svg " tag_at)
string(SUBSTRING "${icon_text}" ${tag_at} -1 icon_text)
string(FIND "${icon_text}" ">" tag_end)
string(SUBSTRING "${icon_text}" 0 ${tag_end} icon_tag)
string(SUBSTRING "${icon_text}" ${tag_end} -1 icon_rest)
string(REGEX REPLACE " (width|height)=\"[^\"]*\"" "" icon_tag "${icon_tag}")
set(icon_text "${icon_tag} x=\"51.2\" y=\"51.2\" width=\"409.6\" height=\"409.6\"${icon_rest}")
set(maskable_svg ${CMAKE_BINARY_DIR}/icon-maskable.svg)
file(WRITE ${maskable_svg} "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\">"
  "<rect width=\"512\" height=\"512\" fill=\"#1d2a33\"/>${icon_text}</svg>\n")
add_custom_command(TARGET crudehaul POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_out}/icons
  COMMAND ${CMAKE_COMMAND} -E copy ${web_page} ${web_out}/
  COMMAND ${CMAKE_COMMAND} -E copy ${icon_svg} ${web_out}/icons/icon.svg
  COMMAND ${RSVG_CONVERT} -w 192 -h 192 ${icon_svg} -o ${web_out}/icons/icon-192.png
  COMMAND ${RSVG_CONVERT} -w 512 -h 512 ${icon_svg} -o ${web_out}/icons/icon-512.png
  COMMAND ${RSVG_CONVERT} -w 512 -h 512 ${maskable_svg} -o ${web_out}/icons/icon-maskable-512.png
  COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/tools/web/stamp.mjs ${web_out}
  VERBATIM)

# The same game under Node, headless, reading the host's files directly.
add_executable(crudehaul_node src/app/main.cpp)
target_link_libraries(crudehaul_node PRIVATE ${CRUDEHAUL_LINK})
target_link_options(crudehaul_node PRIVATE ${common_link} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
target_compile_definitions(crudehaul_node PRIVATE CRUDEHAUL_HOST_CONTENT="${CMAKE_SOURCE_DIR}/content")

enable_testing()
add_subdirectory(tests/web)
