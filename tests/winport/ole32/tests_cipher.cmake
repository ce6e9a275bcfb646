list(APPEND TEST_SOURCES blowfish_object_test.cpp)
list(APPEND TEST_LINK OpenSSL::Crypto PkgConfig::NETTLE)
list(APPEND TEST_ONCE_SOURCES blowfish_object_test.cpp)
