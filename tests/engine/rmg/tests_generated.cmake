list(APPEND TEST_SOURCES generated_maps_test.cpp)
# Outside the batches, which stay as they were.
set_source_files_properties(generated_maps_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
