list(APPEND TEST_SOURCES dib8_test.cpp blitter_model_test.cpp blitter_values_test.cpp colour_test.cpp convert_test.cpp surface_test.cpp rect_test.cpp blit_test.cpp sdl_oracle_test.cpp golden_hashes.cpp graphics_test.cpp)
list(APPEND TEST_ONCE_SOURCES rect_test.cpp)
