# Objects in cells: chains, positions, entry and building tests, footprints and cover, gates.
list(APPEND TEST_SOURCES cell_occupy_test.cpp)
