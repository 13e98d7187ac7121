# kv_layer(NAME DEPS dep...) makes the static library of one layer folder from
# every source in it, so adding a file needs no edit here.
function(kv_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# kv_layer_tests(LAYER DEPS dep...) builds tests/<layer>/*.cpp into one
# GoogleTest program and registers each test with CTest.
function(kv_layer_tests layer)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  kv_test_program(${layer} DIR ${CMAKE_CURRENT_SOURCE_DIR}/${layer} DEPS ${layer} ${ARG_DEPS})
endfunction()

# kv_test_program(NAME DIR folder DEPS dep...) builds folder/*.cpp into the
# GoogleTest program tests_<name>, its tests labelled <name>.
function(kv_test_program name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target tests_${name})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} kv_test_support
                        GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1"
               LABELS ${name}
               TIMEOUT 120)
endfunction()
