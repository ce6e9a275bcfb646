# Terrain objects, smudges, the level limit, crates and their pick-up; the map file's reading and
# writing.
list(APPEND TEST_SOURCES map_objects_test.cpp map_file_test.cpp crate_test.cpp heard_sounds_test.cpp)
set_source_files_properties(crate_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
