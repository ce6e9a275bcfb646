list(APPEND TEST_SOURCES save_stream_test.cpp)
list(APPEND TEST_LINK tv2_lzo)
list(APPEND TEST_ONCE_SOURCES save_stream_test.cpp)
