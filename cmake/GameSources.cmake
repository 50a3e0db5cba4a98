# Everything but main(): the engine, its backends, the game's components and
# the app's pieces, for the desktop and the browser build alike. Each build
# then leaves out the backends that are not its own.
file(GLOB_RECURSE CRUDEHAUL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/core/*.cpp
  ${CMAKE_SOURCE_DIR}/src/backends/*.cpp
  ${CMAKE_SOURCE_DIR}/src/game/*.cpp
  ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
list(FILTER CRUDEHAUL_SOURCES EXCLUDE REGEX ".*/src/app/(main|web/WebMain)\\.cpp$")
