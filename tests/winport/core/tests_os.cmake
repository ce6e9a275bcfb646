list(APPEND TEST_SOURCES os_test.cpp handles_test.cpp unimplemented_test.cpp initterm_test.cpp)
list(APPEND TEST_ONCE_SOURCES handles_test.cpp os_test.cpp unimplemented_test.cpp)
