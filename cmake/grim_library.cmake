# One static library per folder of the layout. Sources are the folder's own .cpp files.
set(GRIM_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports these from inside the standard library's string code at -O2 where nothing is wrong.
  list(APPEND GRIM_WARNINGS -Wno-restrict -Wno-maybe-uninitialized)
endif()
# The tests' own code, in a release build: -O1 builds it in two thirds of the time of -O3, and what
# it tests (the game's libraries and binary) keeps the release optimisation.
set(GRIM_TEST_OPTIONS ${GRIM_WARNINGS} $<$<CONFIG:Release>:-O1>)

function(grim_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  if(sources)
    target_compile_options(${name} PRIVATE ${GRIM_WARNINGS})
  endif()
  if(ARG_DEPS)
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
  endif()
endfunction()

# A GoogleTest executable from every .cpp in the current folder. SERIAL runs its tests one at a
# time, alone: for tests that time real servers, which a fully loaded machine can make late.
function(grim_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()   # a folder whose tests are still to come
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${GRIM_TEST_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_dependencies(unit_tests ${name})
  target_compile_definitions(${name} PRIVATE GRIM_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets"
                                             GRIM_GAME_BINARY="$<TARGET_FILE:grimholt>")
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  # Every table of cases names its cases (tests/support/case_names.h), so a test's name leaves the
  # case's value out: a value without a printer would show in it as a dump of its bytes.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS unit RUN_SERIAL ${serial})
endfunction()
