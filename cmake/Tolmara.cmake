# The installation layout, which the programs also keep in the build tree.
include(${CMAKE_CURRENT_LIST_DIR}/Layout.cmake)

# tolmara_module(<name> [QT <components...>] [DEPS <libs...>])
# One library per module folder: every .cpp of the folder (not of tests/ or ui/) goes in, and
# tests/*.cpp become one GoogleTest program registered with CTest.
function(tolmara_module name)
  cmake_parse_arguments(M "" "" "QT;DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  foreach(q IN LISTS M_QT)
    target_link_libraries(${name} PUBLIC Qt6::${q})
  endforeach()
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  tolmara_tests(${name} DEPS ${M_TEST_DEPS})
endfunction()

# tolmara_tests(<lib> [DIR <folder>] [DEPS <libs...>]): tests/*.cpp of the current folder.
function(tolmara_tests lib)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  if(NOT TOLMARA_BUILD_TESTS)
    return()
  endif()
  if(NOT T_DIR)
    set(T_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT tests)
    return()
  endif()
  set(exe ${lib}_tests)
  add_executable(${exe} ${tests})
  target_link_libraries(${exe} PRIVATE ${lib} ${T_DEPS} test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${exe} PRIVATE TEST_DATA_DIR="${T_DIR}/data"
                                          TOLMARA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
                                          TOLMARA_DIST_DIR="${CMAKE_SOURCE_DIR}/dist")
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
