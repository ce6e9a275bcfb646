# Terrain objects, smudges, the level limit and crates; the map file's reading and writing.
list(APPEND TEST_SOURCES map_objects_test.cpp map_file_test.cpp)
