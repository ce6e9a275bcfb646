list(APPEND TEST_SOURCES session_wraps.cpp event_test.cpp queue_test.cpp record_test.cpp)
