list(APPEND TEST_SOURCES module_test.cpp string_test.cpp system_test.cpp)
list(APPEND TEST_ONCE_SOURCES module_test.cpp string_test.cpp system_test.cpp)
