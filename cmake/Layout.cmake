# Where an installation keeps what the programs look for, relative to its prefix: the six
# programs side by side in the programs' folder, the distribution in the data folder. The
# programs find their companions beside themselves and the distribution by the relative path
# from their folder, so an installation works from any prefix or staging folder and no
# absolute path is compiled in. The build tree is laid out the same way, so a program run
# from build/bin finds the source tree's dist/ by the same path.
include(GNUInstallDirs)
set(TOLMARA_DIST_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/tolmara/dist)
file(RELATIVE_PATH TOLMARA_DIST_FROM_PROGRAMS ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TOLMARA_DIST_INSTALL_DIR})

cmake_path(ABSOLUTE_PATH TOLMARA_DIST_FROM_PROGRAMS BASE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
           NORMALIZE OUTPUT_VARIABLE build_tree_dist)
cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${build_tree_dist} NORMALIZE inside_build_tree)
if(NOT inside_build_tree)
  message(FATAL_ERROR "The distribution's place relative to the programs (${TOLMARA_DIST_FROM_PROGRAMS}) "
                      "leads out of the build tree; give CMAKE_INSTALL_BINDIR and CMAKE_INSTALL_DATADIR "
                      "inside the prefix.")
endif()
# A link, not a copy: what a program run from the build tree seeds with is dist/ as it is now.
cmake_path(GET build_tree_dist PARENT_PATH build_tree_dist_parent)
file(MAKE_DIRECTORY ${build_tree_dist_parent})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/dist ${build_tree_dist} SYMBOLIC)
