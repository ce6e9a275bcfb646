list(APPEND TEST_SOURCES session_wraps.cpp event_test.cpp queue_test.cpp record_test.cpp)
# The executor's lock-step rows against the recorded router and saved game.
list(APPEND TEST_SOURCES event_rows_test.cpp)
# The event packets and their readers.
list(APPEND TEST_SOURCES event_packets_test.cpp)
# The waits for the other players, on a clock the cases move.
list(APPEND TEST_SOURCES wait_players_test.cpp)
