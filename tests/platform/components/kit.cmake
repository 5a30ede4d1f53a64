# The kit's shadow companion and toast on a real display (scripts/with-display.sh).
vorl_display_test(kit_components_test ${CMAKE_CURRENT_LIST_DIR}/kit_components_test.cpp)
target_link_libraries(kit_components_test PRIVATE vorl_components_kit vorl_kit_test_support)
