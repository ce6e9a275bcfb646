list(APPEND TEST_SOURCES compression_test.cpp)
list(APPEND TEST_LINK tv2_lzo)
