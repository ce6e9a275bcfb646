list(APPEND TEST_SOURCES dsurface_test.cpp videomode_test.cpp dsurface_lines_test.cpp d3d_test.cpp display_scene_test.cpp display_scene.cpp)
