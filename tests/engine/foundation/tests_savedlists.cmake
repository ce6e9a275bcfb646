list(APPEND TEST_SOURCES type_list_save_test.cpp)
