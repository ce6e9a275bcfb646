# The lobby's join protocol, its lists and queries, and the options string with its traffic,
# over a recorded global channel; then two real machines on the loopback.
list(APPEND TEST_SOURCES lobby_wire.cpp lobby_protocol_test.cpp lobby_gameopt_test.cpp)
