list(APPEND TEST_SOURCES messages_test.cpp)
list(APPEND TEST_ONCE_SOURCES messages_test.cpp)
