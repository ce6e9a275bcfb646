# A map carried from the host to a guest over the global channel.
list(APPEND TEST_SOURCES filexfer_test.cpp)
