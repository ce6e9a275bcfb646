list(APPEND TEST_SOURCES urban_test.cpp)
