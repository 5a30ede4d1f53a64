# The kit's windows for the program: the shadow companion and the toast.
add_library(vorl_components_kit
  ${CMAKE_CURRENT_LIST_DIR}/shadow_wnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toast.cpp)
target_include_directories(vorl_components_kit PUBLIC ${PROJECT_SOURCE_DIR}/src/platform ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vorl_components_kit PUBLIC vorl_ui)
vorl_warnings(vorl_components_kit)
