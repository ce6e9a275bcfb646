list(APPEND TEST_SOURCES mp_test.cpp cipher_streams_test.cpp)
list(APPEND TEST_LINK OpenSSL::Crypto)
