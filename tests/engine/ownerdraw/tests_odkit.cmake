# The drawing kit: conversions, blends, lines, frames, aligned text and the edit line.
list(APPEND TEST_SOURCES odkit_test.cpp)
