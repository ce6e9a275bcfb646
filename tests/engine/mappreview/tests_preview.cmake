# The map preview's picture: its map-file sections, its paletted form and its drawing.
list(APPEND TEST_SOURCES mappreview_test.cpp)
