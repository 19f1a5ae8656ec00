# Helpers shared by the folder CMakeLists.

# The image of a fresh database of the schema (src/schema, target
# standin_image): tests and benchmarks open each new database as its copy.
set(PROJECT_STANDIN_IMAGE ${PROJECT_BINARY_DIR}/standin/kavro.db)

# project_library(<name> [DEPS <targets>...])
# A static library from every .cpp of the current folder; headers are included
# as "platform/core/Variant.h", "shell/U_KAVRO.h" and so on from src/.
function(project_library name)
  cmake_parse_arguments(PL "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${PL_DEPS})
endfunction()

# project_test_flags(<target>)
# What every test program is compiled with. The test code itself is built
# without optimisation in every build, the sanitizer build included (it is
# cheap to run and costly to compile: unoptimised, a test unit compiles in
# about half the time); the libraries under test keep the build's own level.
function(project_test_flags name)
  target_compile_definitions(${name} PRIVATE
    PROJECT_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PROJECT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_compile_options(${name} PRIVATE -O0)
endfunction()

# project_test_pch()
# One precompiled header for every test program (GoogleTest and the
# platform headers nearly every test includes), built once and reused.
function(project_test_pch)
  # An executable, so the header is compiled as position-independent
  # executable code like the test programs that reuse it.
  add_executable(test_pch ${PROJECT_SOURCE_DIR}/tests/support/pch/TestPch.cpp)
  target_include_directories(test_pch PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_pch PRIVATE test_support GTest::gtest GTest::gmock)
  project_test_flags(test_pch)
  target_precompile_headers(test_pch PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/pch/TestPch.h)
endfunction()

# project_test(<name> [TIMEOUT <seconds>] [DEPS <targets>...])
# One GoogleTest program from every .cpp of the current folder, its cases
# registered one by one with ctest; its main is test_main (tests/support).
# Every case has a time limit: a runaway loop fails that case instead of the
# whole run. PROJECT_TEST_TIMEOUT is the default; a folder whose cases start
# programs or open libraries may ask for more with TIMEOUT.
set(PROJECT_TEST_TIMEOUT 120 CACHE STRING "Seconds each ctest case may run")
set(PROJECT_TEST_BATCH 8 CACHE STRING "Test files compiled together as one unit")

function(project_test name)
  cmake_parse_arguments(PT "" "TIMEOUT" "DEPS" ${ARGN})
  if(NOT PT_TIMEOUT)
    set(PT_TIMEOUT ${PROJECT_TEST_TIMEOUT})
  endif()
  # Under the sanitizers (scripts/check) every case runs several times as
  # long: its limit is doubled, so the slowest (a host case that starts a
  # hundred programs) still ends within a fifth of it on a busy machine.
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    math(EXPR PT_TIMEOUT "${PT_TIMEOUT} * 2")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${PT_DEPS} test_main GTest::gtest GTest::gmock)
  project_test_flags(${name})
  target_precompile_headers(${name} REUSE_FROM test_pch)
  # The test files are compiled a few at a time as one unit: what they share
  # (GoogleTest's and the fixtures' templates, the inline code of the headers)
  # is compiled once per batch instead of once per file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PROJECT_TEST_BATCH})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES TIMEOUT ${PT_TIMEOUT}
      ENVIRONMENT "PROJECT_SOURCE_DIR=${PROJECT_SOURCE_DIR};PROJECT_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# patch_library(<name> SOURCES <files>... DEPS <targets>...)
# One of the two shared libraries the host loads. Every static library is
# linked whole-archive-free: only what the exports reach comes in, the
# archives' own symbols stay local (--exclude-libs) and calls inside the
# library bind to its own copies (-Bsymbolic), so two libraries loaded into one
# process never share a global.
function(patch_library name)
  cmake_parse_arguments(PL "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${PL_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${PL_DEPS})
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,-Bsymbolic -Wl,--no-undefined
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/exports.map)
endfunction()
