list(APPEND TEST_SOURCES joints_test.cpp)
