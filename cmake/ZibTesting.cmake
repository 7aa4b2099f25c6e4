include(GoogleTest)

# The test framework and the JSON library are most of what a test source
# includes; one precompiled header of them serves every test executable.
add_library(zib_test_pch OBJECT "${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp")
target_compile_options(zib_test_pch PRIVATE -O0 -g0)
target_link_libraries(zib_test_pch PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
target_precompile_headers(zib_test_pch PRIVATE
  <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
  <filesystem> <functional> <map> <memory> <optional> <string> <string_view> <vector>)

# zib_add_test(<name> [ONE_PROCESS] SOURCES <files...> LIBS <targets...> [PROPERTIES <test properties...>])
# One GoogleTest executable per module; its cases are registered with CTest
# when the tests run, so building stays cheap. PROPERTIES are set on every
# case after the default time limit of 120 seconds.
# ONE_PROCESS: the cases run together in one process, registered as one
# CTest test of the executable's name: so that they can share what they
# compute (the child runs of the contract walks), or, for a program of
# quick unit cases, so that each case does not pay a process start of its
# own (loading the program and its libraries costs more than most cases).
function(zib_add_test name)
  cmake_parse_arguments(ARG "ONE_PROCESS" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Test sources are mostly framework templates: compiled without optimisation
  # and debug info they build in half the time, while the code under test
  # keeps the project's build type.
  target_compile_options(${name} PRIVATE -O0 -g0)
  target_precompile_headers(${name} REUSE_FROM zib_test_pch)
  # All test sources of an executable in one translation unit: the framework
  # and JSON templates they share are compiled once, not once per file. The
  # helpers of one source file therefore need names of their own within
  # their test executable.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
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
