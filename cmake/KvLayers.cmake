# kv_layer(NAME DEPS dep... EXCLUDE subfolder...) makes the static library of
# one layer folder from every source in it, so adding a file needs no edit here.
# An excluded subfolder is a library of its own.
function(kv_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(folder IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# What every test process runs with: each sanitizer stops at its first report
# and fails the test, and a leak is a report.
set(KV_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")

# kv_layer_tests(LAYER DEPS dep... [DIR dir] [NAME target] [MAIN library] [WINDOWS]
#                [EXCLUDE subfolder...])
# builds tests/<dir>/**.cpp (dir defaults to the layer; feature folders
# included, an excluded subfolder being a test program of its own) into one GoogleTest
# program (tests_<layer> unless named) and registers each test with CTest,
# labelled with the program's name without "tests_". The main is GoogleTest's
# unless another library supplies it. Programs that open WINDOWS share the one
# virtual display: their tests take turns on it, since a simulated tap lands on
# whichever window is on top there.
function(kv_layer_tests layer)
  cmake_parse_arguments(ARG "WINDOWS" "DIR;NAME;MAIN" "DEPS;EXCLUDE" ${ARGN})
  set(lock)
  if(ARG_WINDOWS)
    set(lock RESOURCE_LOCK display)
  endif()
  if(NOT ARG_DIR)
    set(ARG_DIR ${layer})
  endif()
  if(NOT ARG_NAME)
    set(ARG_NAME tests_${layer})
  endif()
  if(NOT ARG_MAIN)
    set(ARG_MAIN GTest::gtest_main)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  foreach(folder IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/${folder}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(target ${ARG_NAME})
  string(REGEX REPLACE "^tests_" "" label ${target})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${layer} kv_test_support ${ARG_DEPS}
                        GTest::gtest GTest::gmock ${ARG_MAIN})
  if(ARG_WINDOWS)
    target_link_libraries(${target} PRIVATE kv_wx_suppressions)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${label}
               TIMEOUT 120
               ${lock})
  # The sanitizers' options go on once the discovered tests are known: a list
  # given to gtest_discover_tests keeps only its first item, which would leave
  # every test without the options of UBSan and ThreadSanitizer.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  set(environment ${KV_TEST_ENVIRONMENT})
  file(CONFIGURE OUTPUT ${environment_file} @ONLY CONTENT [[
if(@target@_TESTS)
  set_tests_properties(${@target@_TESTS} PROPERTIES ENVIRONMENT [==[@environment@]==])
endif()
]])
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# kv_test_program(NAME DIR folder DEPS dep...) builds folder/*.cpp into the
# GoogleTest program tests_<name>, its tests labelled <name>, for test folders
# that are not a layer of their own (the loopback peer's).
function(kv_test_program name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(RELATIVE_PATH dir ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_DIR})
  list(POP_FRONT ARG_DEPS library)
  kv_layer_tests(${library} DIR ${dir} NAME tests_${name} DEPS ${ARG_DEPS})
endfunction()
