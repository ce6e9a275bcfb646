list(APPEND TEST_SOURCES session_wraps.cpp event_test.cpp queue_test.cpp record_test.cpp)
# The executor's lock-step rows against the recorded router and saved game.
list(APPEND TEST_SOURCES event_rows_test.cpp)
# The event packets and their readers.
list(APPEND TEST_SOURCES event_packets_test.cpp)
