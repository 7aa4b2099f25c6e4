include(GoogleTest)

# zib_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per module; its cases are registered with CTest
# when the tests run, so building stays cheap.
function(zib_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Test sources are mostly framework templates: compiled without optimisation
  # and debug info they build in half the time, while the code under test
  # keeps the project's build type.
  target_compile_options(${name} PRIVATE -O0 -g0)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT 120
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
