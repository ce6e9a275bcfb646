list(APPEND TEST_SOURCES os_test.cpp handles_test.cpp unimplemented_test.cpp initterm_test.cpp)
