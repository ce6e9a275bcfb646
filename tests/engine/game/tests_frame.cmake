list(APPEND TEST_SOURCES frame_wraps.cpp layer_logic_test.cpp mainloop_test.cpp ingmenu_test.cpp seam_test.cpp)
list(APPEND TEST_ONCE_SOURCES frame_wraps.cpp)
