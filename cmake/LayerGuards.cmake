# Each header of a backend, of the game or of the app names its layer by
# including its folder's Layer.h, which stops any target that may not see
# that folder. A header that forgets it would be open to all, so the
# configure stops on it.
#   include(LayerGuards.cmake), then crudehaul_check_guards(SRC_DIR FOLDER)
#   or: cmake -DSRC=dir -DFOLDER=backends/gl -P LayerGuards.cmake
function(crudehaul_check_guards src folder)
  file(GLOB_RECURSE headers ${src}/${folder}/*.h ${src}/${folder}/*.hpp ${src}/${folder}/*.inl)
  list(FILTER headers EXCLUDE REGEX "/libcxx13/|/Layer\\.h$")
  foreach(h ${headers})
    file(STRINGS ${h} guard REGEX "^#include \"${folder}/Layer\\.h\"$")
    if(NOT guard)
      file(RELATIVE_PATH rel ${src} ${h})
      message(FATAL_ERROR "src/${rel}: a header of src/${folder} starts with #include \"${folder}/Layer.h\" "
        "(after its opening comment), so that layers that may not see it fail to compile")
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND SRC AND FOLDER)
  crudehaul_check_guards(${SRC} ${FOLDER})
endif()
