# Everything but main(): the engine, its backends, the game's components and
# the app's pieces, for the desktop and the browser build alike. Each build
# then leaves out the backends that are not its own.
file(GLOB_RECURSE CRUDEHAUL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/*.cpp
  ${CMAKE_SOURCE_DIR}/src/core/*.cpp
  ${CMAKE_SOURCE_DIR}/src/menus/*.cpp
  ${CMAKE_SOURCE_DIR}/src/garage/*.cpp
  ${CMAKE_SOURCE_DIR}/src/levelsetup/*.cpp
  ${CMAKE_SOURCE_DIR}/src/play/*.cpp
  ${CMAKE_SOURCE_DIR}/src/world/*.cpp
  ${CMAKE_SOURCE_DIR}/src/settings/*.cpp
  ${CMAKE_SOURCE_DIR}/src/rewards/*.cpp
  ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
list(FILTER CRUDEHAUL_SOURCES EXCLUDE REGEX ".*/src/app/(main|web/WebMain)\\.cpp$")
