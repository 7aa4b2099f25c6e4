include(GoogleTest)

# The test framework and the JSON library are most of what a test source
# includes; one precompiled header of them serves every test executable.
add_library(zib_test_pch OBJECT "${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp")
target_compile_options(zib_test_pch PRIVATE -O0 -g0)
target_link_libraries(zib_test_pch PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
target_precompile_headers(zib_test_pch PRIVATE
  <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
  <filesystem> <functional> <map> <memory> <optional> <string> <string_view> <vector>)

# zib_test_program(<name> [ONE_PROCESS] [PROPERTIES <test properties...>])
# A GoogleTest executable that the test folders of an area fill with
# zib_add_tests: the tests stay beside the modules they test, while the
# area builds them as few programs. Each program compiles all its sources
# as one translation unit, so the framework, JSON and test-kit templates
# they share are compiled once, not once per folder; the helpers of one
# source file therefore need names of their own within their program.
# Its cases are registered with CTest when the tests run, so building stays
# cheap. PROPERTIES are set on every case after the default time limit of
# 120 seconds.
# ONE_PROCESS: the cases run together in one process, registered as one
# CTest test of the program's name: so that they can share what they
# compute (the child runs of the contract walks), or, for a program of
# quick unit cases, so that each case does not pay a process start of its
# own (loading the program and its libraries costs more than most cases).
function(zib_test_program name)
  cmake_parse_arguments(ARG "ONE_PROCESS" "" "PROPERTIES" ${ARGN})
  add_executable(${name})
  # Test sources are mostly framework templates: compiled without optimisation
  # and debug info they build in half the time, while the code under test
  # keeps the project's build type.
  target_compile_options(${name} PRIVATE -O0 -g0)
  target_precompile_headers(${name} REUSE_FROM zib_test_pch)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  if(ARG_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${name} PROPERTIES TIMEOUT 120 ${ARG_PROPERTIES})
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT 120 ${ARG_PROPERTIES}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# zib_add_tests(<program> SOURCES <files...> LIBS <targets...>)
# Adds the test sources of the calling folder, and the libraries they test,
# to a program made by zib_test_program.
function(zib_add_tests program)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    target_sources(${program} PRIVATE "${source}")
  endforeach()
  target_link_libraries(${program} PRIVATE ${ARG_LIBS})
endfunction()

# zib_add_test(<name> [ONE_PROCESS] SOURCES <files...> LIBS <targets...> [PROPERTIES <test properties...>])
# A program of its own for the tests of one folder.
function(zib_add_test name)
  cmake_parse_arguments(ARG "ONE_PROCESS" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(ARG_ONE_PROCESS)
    zib_test_program(${name} ONE_PROCESS PROPERTIES ${ARG_PROPERTIES})
  else()
    zib_test_program(${name} PROPERTIES ${ARG_PROPERTIES})
  endif()
  zib_add_tests(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
endfunction()
