list(APPEND TEST_SOURCES
    hxini_values_test.cpp)
