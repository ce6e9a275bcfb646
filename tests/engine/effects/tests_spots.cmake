# Light spots, laser beams, line trails and building searchlights.
list(APPEND TEST_SOURCES spots_test.cpp searchlight_test.cpp)
