list(APPEND TEST_SOURCES generate_test.cpp)
list(APPEND TEST_SOURCES landseed_test.cpp)
