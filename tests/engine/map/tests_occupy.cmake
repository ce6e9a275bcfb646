# Objects in cells (chains, positions, entry and building tests, footprints, gates), sight and
# shroud, the whole-map operations and the location searches.
list(APPEND TEST_SOURCES cell_occupy_test.cpp map_sight_test.cpp cell_veil_test.cpp)
