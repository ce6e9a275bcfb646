list(APPEND TEST_SOURCES
    checksum_test.cpp
    pipe_straw_test.cpp
    encoding_test.cpp)
list(APPEND TEST_LINK ZLIB::ZLIB OpenSSL::Crypto)
list(APPEND TEST_SOURCES random_straw_test.cpp)
