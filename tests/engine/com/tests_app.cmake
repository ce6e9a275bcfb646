list(APPEND TEST_SOURCES app_test.cpp)
list(APPEND TEST_ONCE_SOURCES app_test.cpp)
