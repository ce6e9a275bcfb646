list(APPEND TEST_SOURCES app_test.cpp)
