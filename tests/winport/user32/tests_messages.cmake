list(APPEND TEST_SOURCES messages_test.cpp)
