list(APPEND TEST_SOURCES mapseed_test.cpp)
