list(APPEND TEST_SOURCES file_classes_test.cpp)
