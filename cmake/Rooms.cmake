# Helpers that turn a folder into a library, a test executable or a benchmark.

# Warnings for the project's own code only; outside headers come in as system headers.
# GCC 12 reports a false -Wrestrict inside std::string concatenation at -O3 (GCC bug 105329).
function(shmup_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
    ${SHMUP_WARNINGS_ALLOWED})
endfunction()

# engine_room(NAME [DEPS target...])
# One static library engine_NAME from the sources of engine/NAME; DEPS are the rooms below it
# that it uses (scripts/check-includes holds the layering) and outside libraries.
function(engine_room name)
  cmake_parse_arguments(R "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "${SHMUP_OTHER_PLATFORM_SOURCES}")
  if(NOT sources)
    return()  # a room being started has no sources yet
  endif()
  add_library(engine_${name} STATIC ${sources})
  target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(engine_${name} PUBLIC ${R_DEPS})
  shmup_warnings(engine_${name})
endfunction()

# shmup_test(NAME DIR [DEPS target...])
# One GoogleTest executable test_NAME from the sources of DIR; each test case is a ctest test.
function(shmup_test name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE SHMUP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  shmup_warnings(test_${name})
  include(GoogleTest)
  # listing the cases of a sanitized executable takes seconds on a busy machine: a listing cut
  # short by the default 5 s stops ctest before it runs anything
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()
