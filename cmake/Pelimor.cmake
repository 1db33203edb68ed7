# Shared build helpers.

# ASan and UBSan (clang): scripts/test builds the program and a part of the tests once more
# this way, in a folder of their own (build-asan), and runs them. Any finding fails the test.
option(PELIMOR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(PELIMOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(sanitized_tests)
  # In every program: graphics drivers stay loaded, so their leaks keep a name.
  add_library(pelimor_sanitize_support OBJECT
    ${PROJECT_SOURCE_DIR}/tests/sanitizers/KeepGraphicsDriversLoaded.cpp)
  target_link_libraries(pelimor_sanitize_support PRIVATE ${CMAKE_DL_LIBS})
  link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:pelimor_sanitize_support>")
endif()

# scripts/test and scripts/asan-build turn this on: a warning in our own libraries and programs
# then fails their build. Tests, benchmarks and other people's headers keep warnings as warnings.
option(PELIMOR_WERROR "Treat warnings as errors in the product's targets" OFF)

# pelimor_werror(folder): -Werror on every target made in that folder and its subfolders.
function(pelimor_werror dir)
  if(NOT PELIMOR_WERROR)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(INTERFACE_LIBRARY|UTILITY)$")
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subfolders})
    pelimor_werror(${sub})
  endforeach()
endfunction()

# Which test programs the sanitizer build makes and runs: those of the headless kit, loop and
# shell folders, and those that draw on a display (named *_qt_test, *_qt_<what>_test,
# *_xvfb_test or *_hand_test: the Qt backend, the frame, the pages, the live dialogs). Not the media engine's
# programs (*_tests), nor the process test: it crashes the program on purpose, and a crash
# handler and ASan cannot both own the signals.
function(pelimor_sanitized_test out name)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(${out} FALSE PARENT_SCOPE)
  if(name STREQUAL "shell_login_process_test")
    return()
  endif()
  if(name MATCHES "_(qt|xvfb)(_[a-z]+)?_test$" OR name MATCHES "_hand_test$" OR
     (folder MATCHES "^(kit|platform_loop|shell_.+)$" AND NOT folder MATCHES "_qt$"))
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# In the sanitizer build a chosen test program carries the one label "sanitize" (what
# "ctest -L sanitize" runs) and the target sanitized_tests builds it; labels_var stays
# otherwise. One label only: gtest_discover_tests would spread a list over the property names.
function(pelimor_sanitize_label labels_var program)
  pelimor_sanitized_test(sanitized ${program})
  if(PELIMOR_SANITIZE AND sanitized)
    set(${labels_var} sanitize PARENT_SCOPE)
    add_dependencies(sanitized_tests ${program})
  endif()
endfunction()

# Under the sanitizers a program runs two to three times slower: its time limit triples.
function(pelimor_sanitizer_timeout timeout_var)
  if(PELIMOR_SANITIZE)
    math(EXPR longer "${${timeout_var}} * 3")
    set(${timeout_var} ${longer} PARENT_SCOPE)
  endif()
endfunction()

# Subfolders that carry a CMakeLists.txt, in name order.
function(pelimor_add_subfolders base)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${base} ${base}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${base}/${child} AND EXISTS ${base}/${child}/CMakeLists.txt)
      add_subdirectory(${base}/${child})
    endif()
  endforeach()
endfunction()

# pelimor_add_test(NAME name SOURCES ... LIBS ...): one GoogleTest program, its cases
# registered with CTest one by one. Each case runs with PELIMOR_HOME set to a folder of its own
# under the build tree so that logs and settings never mix with another case's.
function(pelimor_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  pelimor_sanitizer_timeout(T_TIMEOUT)
  set(home ${CMAKE_BINARY_DIR}/testhome/${T_NAME})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  pelimor_sanitize_label(T_LABELS ${T_NAME})
  # The environment goes through a launcher: gtest_discover_tests would split a list-valued
  # ENVIRONMENT property into separate arguments and keep only its first entry.
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;PELIMOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};PELIMOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin;${PROJECT_SOURCE_DIR}/cmake/test-home.sh;${home}")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()

# pelimor_add_display_test(NAME test PROGRAM target [SOURCES ... LIBS ... ARTIFACTS folder]
#                          [RUNNER script] [WM openbox] [TIMEOUT s] [LABELS ...] [SERIAL]
#                          [ENVIRONMENT name=value ...]): a test program that draws on a
# display, run by its runner (tests/kit_qt/qt-env.sh unless named: its own Xvfb in a network
# namespace; WM adds that window manager), with a home, a registry and the folders of the
# build in its environment. With SOURCES the program is made here and links the real hand
# (XTest) of tests/kit_qt, its grabs kept in ARTIFACTS. Exit status 77 skips it.
function(pelimor_add_display_test)
  cmake_parse_arguments(T "SERIAL;WEB" "NAME;PROGRAM;RUNNER;TIMEOUT;WM;ARTIFACTS"
    "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  set(hand ${PROJECT_SOURCE_DIR}/tests/kit_qt)
  if(T_SOURCES)
    find_package(X11 REQUIRED)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_executable(${T_PROGRAM} ${T_SOURCES} ${hand}/QtTestSupport.cpp ${hand}/RealHand.cpp
      ${hand}/XInput.cpp)
    target_include_directories(${T_PROGRAM} PRIVATE ${hand})
    target_link_libraries(${T_PROGRAM} PRIVATE ${T_LIBS} Qt6::Widgets X11::X11 X11::Xtst
      GTest::gtest)
    target_compile_definitions(${T_PROGRAM} PRIVATE KIT_QT_ARTIFACTS="${T_ARTIFACTS}")
  endif()
  if(NOT T_RUNNER)
    set(T_RUNNER ${hand}/qt-env.sh)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 90)
  endif()
  pelimor_sanitizer_timeout(T_TIMEOUT)
  if(NOT T_LABELS)
    set(T_LABELS gui)
  endif()
  pelimor_sanitize_label(T_LABELS ${T_PROGRAM})
  set(env ${T_ENVIRONMENT})
  if(T_WM)
    list(APPEND env QT_ENV_WM=${T_WM})
  endif()
  set(home ${CMAKE_BINARY_DIR}/testhome/${T_PROGRAM})
  file(MAKE_DIRECTORY ${home})
  add_test(NAME ${T_NAME} COMMAND ${T_RUNNER} $<TARGET_FILE:${T_PROGRAM}>)
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE 77 RUN_SERIAL ${T_SERIAL}
    ENVIRONMENT "${env};PELIMOR_HOME=${home};PELIMOR_REGISTRY=${home}/registry;PELIMOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};PELIMOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  # WEB: the test runs the browser engine. At exit LeakSanitizer's tracer can crash while it
  # stops the engine's threads (a fault of the tool, after every test has passed); the leak
  # check stays off there, the address and undefined-behaviour checks stay on.
  if(T_WEB)
    set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=string_append::detect_leaks=0")
  endif()
endfunction()
