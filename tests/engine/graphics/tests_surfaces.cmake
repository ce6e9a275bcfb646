list(APPEND TEST_SOURCES surface_test.cpp rect_test.cpp blit_test.cpp sdl_oracle_test.cpp golden_hashes.cpp graphics_test.cpp)
