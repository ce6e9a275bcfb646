# The cell table and its geometry, the packed ground sections, the cell record.
list(APPEND TEST_SOURCES cell_table_test.cpp cell_save_test.cpp map_model_test.cpp ground_sections_test.cpp)
list(APPEND TEST_LINK tv2_demo_data)
# Overlays on cells, the cell-node queue, the packed overlay sections, growth and the map's passes.
# Alone, so that the batches of the files before it stay as they were.
list(APPEND TEST_SOURCES overlay_test.cpp)
set_source_files_properties(overlay_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
