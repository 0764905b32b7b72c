include(GoogleTest)

# zarel_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable; its cases are registered with CTest one by one.
# A test that needs a prefix folder makes its own (tests/support/ScopedPrefix.h).
function(zarel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zarel_test_main GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # Every parameterised case has a name of its own (a name generator); without this CTest would
    # add the printed parameter ("# GetParam() = ...") to the names of such cases.
    NO_PRETTY_VALUES
    # One variable only: gtest_discover_tests splits a list at its ";" and would drop the rest.
    # The offscreen platform is set by the test main (tests/support/qt_gtest_main.cpp).
    PROPERTIES ENVIRONMENT "ZAREL_TOOLS_DIR=${CMAKE_BINARY_DIR}/tools"
    DISCOVERY_TIMEOUT 30)
endfunction()
