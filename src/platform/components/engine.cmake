# The browser engine: its manager, the browser handler over a web view, and the browser controls
# the windows place in their layouts.
add_library(vorl_engine
  ${CMAKE_CURRENT_LIST_DIR}/browser_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cef_control_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cef_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cef_native_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_workarounds.cpp)
target_include_directories(vorl_engine PUBLIC ${PROJECT_SOURCE_DIR}/src/platform ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vorl_engine PUBLIC vorl_base vorl_native vorl_ui vorl_bridge PkgConfig::GTK PkgConfig::WEBKIT
                      PRIVATE ${CMAKE_DL_LIBS})
vorl_warnings(vorl_engine)
