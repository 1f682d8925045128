include(GoogleTest)

# qx_add_test(NAME <name> LABEL <area> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per call; every case is registered with CTest and
# labelled with its area. Every test program knows the source tree
# (QX_TEST_SOURCE_DIR) and the binary folder (QX_BIN_DIR) and runs off-screen.
function(qx_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Qt6::Core)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    QX_TEST_SOURCE_DIR_DEFAULT="${PROJECT_SOURCE_DIR}"
    QX_BIN_DIR_DEFAULT="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT QT_QPA_PLATFORM=offscreen
    DISCOVERY_TIMEOUT 60)
endfunction()
