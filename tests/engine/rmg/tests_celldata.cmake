list(APPEND TEST_SOURCES celldata_test.cpp)
