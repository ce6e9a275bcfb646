list(APPEND TEST_SOURCES program_test.cpp)
