# Serial ports over a pseudo-terminal pair.
list(APPEND TEST_SOURCES comm_test.cpp)
