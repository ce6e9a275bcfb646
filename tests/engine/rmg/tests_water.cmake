list(APPEND TEST_SOURCES water_test.cpp)
