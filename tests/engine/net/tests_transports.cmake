list(APPEND TEST_SOURCES ipxaddr_test.cpp combuf_test.cpp connect_test.cpp packet_test.cpp)
