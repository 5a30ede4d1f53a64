# The kit's shadow companion and toast on a real display (scripts/with-display.sh). The companion
# shows only where the screen composites, so its cases run there.
vorl_display_test(kit_components_test ${CMAKE_CURRENT_LIST_DIR}/kit_components_test.cpp)
target_link_libraries(kit_components_test PRIVATE vorl_components_kit vorl_kit_test_support)
vorl_composited_display_run(kit_components_test)

# Shadows on a screen without compositing, and again with a compositing manager on the test's display.
vorl_display_test(kit_compositing_test ${CMAKE_CURRENT_LIST_DIR}/compositing_test.cpp)
target_link_libraries(kit_compositing_test PRIVATE vorl_components_kit vorl_kit_test_support)
vorl_composited_display_run(kit_compositing_test)
