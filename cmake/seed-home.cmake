# Copies dist/ into a new installation folder, with the drawing and toolpath folders the
# settings name, so that the programs start on it without questions. An existing folder is
# left as the user has it.
if(NOT EXISTS "${DST}")
  file(COPY "${SRC}/" DESTINATION "${DST}")
  file(MAKE_DIRECTORY "${DST}/Burn Geometry" "${DST}/Burn Toolpath")
  message(STATUS "Created ${DST}")
endif()
