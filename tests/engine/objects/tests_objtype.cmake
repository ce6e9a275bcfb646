# Object types: keys and lookups, art names under the theaters, shape sets, voxel models and the
# saved record.
list(APPEND TEST_SOURCES objtype_test.cpp objtype_art_test.cpp)
