include(GoogleTest)

# What every test program links: the folders of the source tree and of the
# built programs, and widgets kept off-screen (tests/TestEnvironment.cpp).
# Test programs and their support libraries are compiled as programs (no
# shared-library code model), so that they share one precompiled header.
add_library(qx_test_environment OBJECT ${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp)
set_target_properties(qx_test_environment PROPERTIES POSITION_INDEPENDENT_CODE OFF)
# Linked as every test is, so that the shared precompiled header applies.
target_link_libraries(qx_test_environment PRIVATE Qt6::Widgets GTest::gtest)
target_compile_definitions(qx_test_environment PRIVATE
  QX_TEST_SOURCE_DIR_DEFAULT="${PROJECT_SOURCE_DIR}"
  QX_BIN_DIR_DEFAULT="${CMAKE_BINARY_DIR}/bin")
qx_precompiled_headers(qx_test_environment PROGRAM)

# qx_test_library(<name> [OBJECT] SOURCES <files...> LIBS <targets...>)
# A library of test support (fixtures, stand-ins, application objects) that
# several test programs link; compiled once. OBJECT for units that only
# register something (a global test environment) and so have no caller.
function(qx_test_library name)
  cmake_parse_arguments(T "OBJECT" "" "SOURCES;LIBS" ${ARGN})
  if(T_OBJECT)
    add_library(${name} OBJECT ${T_SOURCES})
  else()
    add_library(${name} STATIC ${T_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gtest GTest::gmock Qt6::Widgets)
  qx_precompiled_headers(${name} PROGRAM)
endfunction()

# qx_add_test(NAME <name> LABEL <area> SOURCES <files...> LIBS <targets...> [WHOLE_AREAS])
# One GoogleTest program per call, compiling only its own sources; every case
# is registered with CTest and labelled with its area. WHOLE_AREAS links the
# module's areas whole, for tests that rely on what their units register
# while the program loads.
function(qx_add_test)
  cmake_parse_arguments(T "WHOLE_AREAS" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} $<TARGET_OBJECTS:qx_test_environment>)
  set_target_properties(${T_NAME} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Qt6::Widgets)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  qx_precompiled_headers(${T_NAME} PROGRAM)
  if(T_WHOLE_AREAS)
    qx_link_areas_whole(${T_NAME})
  endif()
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT QT_QPA_PLATFORM=offscreen
    DISCOVERY_TIMEOUT 60)
endfunction()

# qx_add_library_test(NAME <name> LABEL <area> MODULE <file name> SOURCES ... LIBS ...)
# Test cases that must run from inside a module library (the controller
# learns its program code and its host from the library it is loaded from):
# the cases and the module's areas are linked into <build>/bin/<name>.d/<file
# name>.so, and the program <name> loads it and runs them.
function(qx_add_library_test)
  cmake_parse_arguments(T "" "NAME;LABEL;MODULE" "SOURCES;LIBS" ${ARGN})
  set(library ${T_NAME}_cases)
  add_library(${library} SHARED ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/LibraryTestMain.cpp
                                 $<TARGET_OBJECTS:qx_test_environment>)
  set_target_properties(${library} PROPERTIES PREFIX "" OUTPUT_NAME ${T_MODULE}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${T_NAME}.d BUILD_RPATH "$ORIGIN/..")
  target_link_libraries(${library} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Qt6::Widgets)
  target_include_directories(${library} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  qx_link_areas_whole(${library})
  qx_precompiled_headers(${library} WIDGETS)

  add_executable(${T_NAME} ${PROJECT_SOURCE_DIR}/tests/common/LibraryTestRunner.cpp)
  target_compile_definitions(${T_NAME} PRIVATE QX_TEST_LIBRARY="${CMAKE_BINARY_DIR}/bin/${T_NAME}.d/${T_MODULE}.so")
  target_link_libraries(${T_NAME} PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(${T_NAME} ${library})
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT QT_QPA_PLATFORM=offscreen
    DISCOVERY_TIMEOUT 60)
endfunction()
