# The cell table and its geometry, the packed ground sections, the cell record.
list(APPEND TEST_SOURCES cell_table_test.cpp cell_save_test.cpp map_model_test.cpp ground_sections_test.cpp)
list(APPEND TEST_LINK tv2_demo_data)
