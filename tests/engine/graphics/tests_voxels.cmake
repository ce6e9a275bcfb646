list(APPEND TEST_SOURCES voxel_file_test.cpp voxel_lookup_test.cpp voxel_transform_test.cpp voxel_render_test.cpp)
