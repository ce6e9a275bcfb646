# The serial link inside a session: the cable test, reconnection and the partner leaving.
list(APPEND TEST_SOURCES serial_session_test.cpp)
