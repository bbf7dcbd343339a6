# velmora_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per subsystem; each test case becomes its own ctest entry.
function(velmora_test name)
  if(NOT VELMORA_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} velmora_test_support GTest::gmock GTest::gtest_main)
  # GCC 12 warns falsely about std::string's inlined copies (-Wrestrict) in test code that
  # concatenates strings; the warning says nothing about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-restrict)
  endif()
  # The tests that read the English catalogue find it in the build tree.
  add_dependencies(${name} velmora_catalogue)
  # The programs speak the locale's language: the tests run in the C.UTF-8 locale, whatever
  # the developer's own, and ask for English where they test it.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANGUAGE=")
endfunction()
