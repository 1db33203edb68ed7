# Shared build helpers.

# ASan and UBSan (clang): scripts/test builds the headless kit, loop and shell tests once
# more this way, in a folder of their own, and runs them. Any finding fails the test.
option(PELIMOR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(PELIMOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Which test programs the sanitizer run builds: those of the headless kit, loop and shell
# folders. Not the Qt ones, nor the process test: it runs the Qt program and crashes it on
# purpose, and a crash handler and ASan cannot both own the signals.
function(pelimor_sanitized_test out name)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(folder MATCHES "^(kit|platform_loop|shell_.+)$" AND NOT folder MATCHES "_qt$"
     AND NOT name STREQUAL "shell_login_process_test")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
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
# registered with CTest one by one. Tests run with PELIMOR_HOME set to a folder of their own
# under the build tree so that logs and settings never mix with another test program's.
function(pelimor_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(home ${CMAKE_BINARY_DIR}/testhome/${T_NAME})
  file(MAKE_DIRECTORY ${home})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  pelimor_sanitized_test(sanitized ${T_NAME})
  if(PELIMOR_SANITIZE AND sanitized)
    # "ctest -L sanitize" runs these; the target sanitized_tests builds them. One label
    # only: gtest_discover_tests would spread a list over the property names.
    set(T_LABELS sanitize)
    if(NOT TARGET sanitized_tests)
      add_custom_target(sanitized_tests)
    endif()
    add_dependencies(sanitized_tests ${T_NAME})
  endif()
  # The environment goes through a launcher: gtest_discover_tests would split a list-valued
  # ENVIRONMENT property into separate arguments and keep only its first entry.
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;PELIMOR_HOME=${home};PELIMOR_REGISTRY=${home}/registry;PELIMOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};PELIMOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()
