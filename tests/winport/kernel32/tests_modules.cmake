list(APPEND TEST_SOURCES module_test.cpp string_test.cpp system_test.cpp)
