# One test executable per library. GUI tests share a main that creates a
# QApplication and run twice on the offscreen platform: at 96 dpi and at
# 120 dpi (12 twips per pixel), so that unit mistakes show.
set(LDS_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests/support)

function(lds_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE lds_test_main_gui Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE lds_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    LDS_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    LDS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  lds_set_warnings(${name})
  set(support ${PROJECT_SOURCE_DIR}/tests/support)
  if(ARG_GUI)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "dpi96."
      PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen:configfile=${support}/dpi96.json")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "dpi120."
      PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen:configfile=${support}/dpi120.json")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
