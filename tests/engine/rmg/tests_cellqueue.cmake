list(APPEND TEST_SOURCES cellqueue_test.cpp)
