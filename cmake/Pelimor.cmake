# Shared build helpers.

# ASan and UBSan (clang): scripts/test builds the program and the tests labelled "sanitize" once
# more this way, in a folder of their own (build-asan), and runs them. Any finding fails the test.
option(PELIMOR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# ThreadSanitizer (clang): the tests labelled "tsan" in build-tsan (scripts/tsan-build). A build
# of its own: TSan cannot share a process with ASan.
option(PELIMOR_TSAN "Build with ThreadSanitizer" OFF)
if(PELIMOR_SANITIZE AND PELIMOR_TSAN)
  message(FATAL_ERROR "PELIMOR_SANITIZE and PELIMOR_TSAN need builds of their own")
endif()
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
if(PELIMOR_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_custom_target(tsan_tests)
  # In every program: the runtime's defaults (tests/sanitizers/TsanDefaults.cpp).
  add_library(pelimor_tsan_support OBJECT ${PROJECT_SOURCE_DIR}/tests/sanitizers/TsanDefaults.cpp)
  link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:pelimor_tsan_support>")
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

# A test program is chosen for a sanitizer build by a label where it is declared:
#   sanitize  ASan and UBSan in build-asan ("ctest -L sanitize"; target sanitized_tests)
#   tsan      ThreadSanitizer in build-tsan ("ctest -L tsan"; target tsan_tests)
# beside its kind (unit, gui, live; unit or gui when none is given). A sanitizer build makes and
# runs its chosen programs only; the other labels keep their meaning in every build.
# pelimor_test_labels(labels_var program default_kind): completes the labels and hangs the
# program on the sanitizer build's target when the label chooses it.
function(pelimor_test_labels labels_var program default_kind)
  set(labels ${${labels_var}})
  set(kinds ${labels})
  list(REMOVE_ITEM kinds sanitize tsan)
  if(NOT kinds)
    list(PREPEND labels ${default_kind})
  endif()
  if(PELIMOR_SANITIZE AND "sanitize" IN_LIST labels)
    add_dependencies(sanitized_tests ${program})
  endif()
  if(PELIMOR_TSAN AND "tsan" IN_LIST labels)
    add_dependencies(tsan_tests ${program})
  endif()
  set(${labels_var} ${labels} PARENT_SCOPE)
endfunction()

# Under ASan and UBSan a program runs two to three times slower: its time limit triples; under
# ThreadSanitizer up to five times (these tests mostly wait on sockets): it grows fivefold.
# Outer limits only: they end a hung run.
function(pelimor_sanitizer_timeout timeout_var)
  if(PELIMOR_SANITIZE)
    math(EXPR longer "${${timeout_var}} * 3")
    set(${timeout_var} ${longer} PARENT_SCOPE)
  elseif(PELIMOR_TSAN)
    math(EXPR longer "${${timeout_var}} * 5")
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
  pelimor_test_labels(T_LABELS ${T_NAME} unit)
  # The environment goes through a launcher: gtest_discover_tests would split a list-valued
  # ENVIRONMENT property into separate arguments and keep only its first entry.
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;PELIMOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};PELIMOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin;${PROJECT_SOURCE_DIR}/cmake/test-home.sh;${home}")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT})
  # The labels are set on the discovered cases afterwards, from the list of their names:
  # gtest_discover_tests would spread a list-valued property over the property names.
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake)
  file(WRITE ${labels_file}
    "if(${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()

# pelimor_add_display_test(NAME test PROGRAM target [SOURCES ... LIBS ... ARTIFACTS folder]
#                          [RUNNER script] [WM openbox] [TIMEOUT s] [LABELS ...] [SERIAL]
#                          [ENVIRONMENT name=value ...]): a test program that draws on a
# display, run by its runner (tests/kit_qt/qt-env.sh unless named: its own Xvfb in a network
# namespace; WM adds that window manager), with a home and a registry of its own for each run
# and the folders of the build in its environment. With SOURCES the program is made here and links the real hand
# (XTest) of tests/kit_qt, its grabs kept in ARTIFACTS. Exit status 77 skips it.
function(pelimor_add_display_test)
  cmake_parse_arguments(T "SERIAL;WEB" "NAME;PROGRAM;RUNNER;TIMEOUT;WM;ARTIFACTS"
    "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  set(hand ${PROJECT_SOURCE_DIR}/tests/kit_qt)
  if(T_SOURCES)
    add_executable(${T_PROGRAM} ${T_SOURCES} ${hand}/ArtifactsFolder.cpp)
    target_link_libraries(${T_PROGRAM} PRIVATE ${T_LIBS} qt_test_support)
    target_compile_definitions(${T_PROGRAM} PRIVATE KIT_QT_ARTIFACTS="${T_ARTIFACTS}")
  endif()
  if(NOT T_RUNNER)
    set(T_RUNNER ${hand}/qt-env.sh)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 90)
  endif()
  pelimor_sanitizer_timeout(T_TIMEOUT)
  pelimor_test_labels(T_LABELS ${T_PROGRAM} gui)
  set(env ${T_ENVIRONMENT})
  if(T_WM)
    list(APPEND env QT_ENV_WM=${T_WM})
  endif()
  # Each run gets a home and a registry of its own under this folder (test-home.sh): a run
  # never reads what another run, or another build's run of the same program, left there.
  set(home ${CMAKE_BINARY_DIR}/testhome/${T_PROGRAM})
  add_test(NAME ${T_NAME}
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/test-home.sh ${home} ${T_RUNNER} $<TARGET_FILE:${T_PROGRAM}>)
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE 77 RUN_SERIAL ${T_SERIAL}
    ENVIRONMENT "${env};PELIMOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};PELIMOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  # WEB: the test runs the browser engine. At exit LeakSanitizer's tracer can crash while it
  # stops the engine's threads (a fault of the tool, after every test has passed); the leak
  # check stays off there, the address and undefined-behaviour checks stay on.
  if(T_WEB)
    set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=string_append::detect_leaks=0")
  endif()
endfunction()
