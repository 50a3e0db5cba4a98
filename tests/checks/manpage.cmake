# The man page made at build time lists the options --help prints, no more and
# no fewer, and formats cleanly.
add_test(NAME package.man_page
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check-man-page.sh $<TARGET_FILE:crudehaul> ${CMAKE_BINARY_DIR}/packaging/crudehaul.6)
