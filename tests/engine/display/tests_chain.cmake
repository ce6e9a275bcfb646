# The chain's root and presentation, the zoom's view rectangle, the layers, the placement
# footprints, the arrival cells, and the veils' walks and regrowth.
list(APPEND TEST_SOURCES chain_test.cpp layers_test.cpp veil_walk_test.cpp)
