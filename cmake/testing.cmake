if(WIN32)
  # Debian's googletest package ships its sources; build them with the cross compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# GoogleTest's and GoogleMock's headers are about half of a test file's compile time: they
# are precompiled once, and every test binary reuses them.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/ostrevane_test_pch.cpp CONTENT "")
add_library(ostrevane_test_pch OBJECT ${CMAKE_BINARY_DIR}/ostrevane_test_pch.cpp)
target_link_libraries(ostrevane_test_pch PRIVATE GTest::gmock)
target_precompile_headers(ostrevane_test_pch PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
ostrevane_warnings(ostrevane_test_pch)

# One test binary per package. Natively every case is its own ctest test; under
# Wine each binary is one ctest test, since every Wine start costs about a second.
function(ostrevane_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    OSTREVANE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    OSTREVANE_SAMPLES="${CMAKE_SOURCE_DIR}/../shared/data/journal-samples"
    OSTREVANE_REAL_JOURNALS="${CMAKE_SOURCE_DIR}/../shared/data/journals-real"
    OSTREVANE_LANGUAGE_JOURNALS="${CMAKE_SOURCE_DIR}/../shared/data/journals-languages"
    OSTREVANE_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
  ostrevane_warnings(${name})
  target_precompile_headers(${name} REUSE_FROM ostrevane_test_pch)
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endfunction()
