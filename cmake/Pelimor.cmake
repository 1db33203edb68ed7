# Shared build helpers.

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
  # The environment goes through a launcher: gtest_discover_tests would split a list-valued
  # ENVIRONMENT property into separate arguments and keep only its first entry.
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;PELIMOR_HOME=${home};PELIMOR_REGISTRY=${home}/registry;PELIMOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};PELIMOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()
