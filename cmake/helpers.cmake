find_package(GTest REQUIRED)
include(GoogleTest)

# gw_test(NAME SOURCES... [LIBS lib...])
# A GoogleTest executable registered with CTest, one CTest entry per test case.
# The whole suite runs with the memory manager's moving mode on, so that any
# pointer kept into an unlocked block across an allocation is caught.
function(gw_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBS})
  # Every test runs under `env` so it sees the variables below (a per-test
  # ENVIRONMENT list does not survive test discovery intact).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;MAC_MOVING_BLOCKS=1;GW_BUILD_DIR=${CMAKE_BINARY_DIR};GW_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# gw_fuzz(NAME SOURCE LIBS...): a libFuzzer target, built only with GW_FUZZ.
function(gw_fuzz name source)
  if(GW_FUZZ)
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARGN})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    if(TARGET fuzz_all)
      add_dependencies(fuzz_all ${name})
    endif()
  endif()
endfunction()

# gw_lua_test(NAME SCRIPT [PLUGIN target...] [ARGS arg...] [TIMEOUT seconds])
# A Lua test (by convention tests/NAME_test.lua in the folder of what it
# tests; SCRIPT relative to the calling folder) run by plughost without its
# default modules, loading the plug-in modules built by the named targets,
# with the memory manager's moving mode on. ARGS reach the script as arg[1..n] and as `...`. The test
# fails when the script raises an error (plughost then exits with 1) or
# exits with any other non-zero status; it prints what it likes. LUA_PATH
# puts cmake/lua on package.path, so `require("gwtest")` finds the shared
# test helpers.
function(gw_lua_test name script)
  cmake_parse_arguments(T "" "TIMEOUT" "PLUGIN;ARGS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "gw_lua_test(${name}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET plughost)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  get_filename_component(script ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(plugins)
  foreach(target ${T_PLUGIN})
    list(APPEND plugins --plugin $<TARGET_FILE:${target}>)
  endforeach()
  add_test(NAME ${name} COMMAND $<TARGET_FILE:plughost> --no-default ${plugins} run ${script} ${T_ARGS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "MAC_MOVING_BLOCKS=1;LUA_PATH=${CMAKE_SOURCE_DIR}/cmake/lua/?.lua" TIMEOUT ${T_TIMEOUT})
endfunction()
