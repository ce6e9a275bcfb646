# The map zoom, the render scale, the geometry under them and the in-play dialog screen.
list(APPEND TEST_SOURCES zoom_test.cpp)
