# Copies dist/ into a new installation folder; an existing folder is left as the user has it.
if(NOT EXISTS "${DST}")
  file(COPY "${SRC}/" DESTINATION "${DST}")
  message(STATUS "Created ${DST}")
endif()
