# The engine's tests run against a program folder of their own: the test program with an engine
# folder "cef" beside it holding a stand-in bridge module that echoes every message back.
set(ENGINE_TEST_PROGRAM_DIR ${CMAKE_CURRENT_BINARY_DIR}/engine_program)

add_library(vorl_engine_test_bridge MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/echo_web_extension.cpp)
target_link_libraries(vorl_engine_test_bridge PRIVATE vorl_bridge_build_id PkgConfig::WEBKIT_EXT)
set_target_properties(vorl_engine_test_bridge PROPERTIES
  OUTPUT_NAME vorlbridge PREFIX lib LIBRARY_OUTPUT_DIRECTORY ${ENGINE_TEST_PROGRAM_DIR}/cef)
vorl_warnings(vorl_engine_test_bridge)

add_library(vorl_engine_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/engine_test_support.cpp)
target_include_directories(vorl_engine_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vorl_engine_test_support PUBLIC vorl_engine PkgConfig::SOUP PkgConfig::GLIB GTest::gtest)
vorl_warnings(vorl_engine_test_support)

vorl_unit_test(engine_unit_tests ${CMAKE_CURRENT_LIST_DIR}/engine_unit_test.cpp)
target_link_libraries(engine_unit_tests PRIVATE vorl_engine vorl_engine_test_support)

vorl_display_test(engine_browser_tests ${CMAKE_CURRENT_LIST_DIR}/browser_handler_test.cpp)
target_link_libraries(engine_browser_tests PRIVATE vorl_engine vorl_engine_test_support)
set_target_properties(engine_browser_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ENGINE_TEST_PROGRAM_DIR})
add_dependencies(engine_browser_tests vorl_engine_test_bridge)

# The one-browser client runs twice on one data folder for the restart test.
add_executable(engine_single_browser_client ${CMAKE_CURRENT_LIST_DIR}/single_browser_client.cpp)
target_link_libraries(engine_single_browser_client PRIVATE vorl_engine)
set_target_properties(engine_single_browser_client PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ENGINE_TEST_PROGRAM_DIR})
add_dependencies(engine_single_browser_client vorl_engine_test_bridge)
vorl_warnings(engine_single_browser_client)

vorl_display_test(engine_control_tests
  ${CMAKE_CURRENT_LIST_DIR}/cef_native_control_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_restart_test.cpp)
target_link_libraries(engine_control_tests PRIVATE vorl_engine vorl_engine_test_support)
target_compile_definitions(engine_control_tests PRIVATE
  VORL_SINGLE_BROWSER_CLIENT="$<TARGET_FILE:engine_single_browser_client>")
set_target_properties(engine_control_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ENGINE_TEST_PROGRAM_DIR})
add_dependencies(engine_control_tests vorl_engine_test_bridge engine_single_browser_client)
