# The lobby's join protocol, its lists and queries, and the options string with its traffic,
# over a recorded global channel; then two real machines on the loopback.
list(APPEND TEST_SOURCES lobby_wire.cpp lobby_protocol_test.cpp lobby_gameopt_test.cpp lobby_machines_test.cpp
     transfer_machines_test.cpp lobby_host_sockets.cpp)
# The host's sockets stay apart from the Windows names.
set_source_files_properties(lobby_host_sockets.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The lobby's loop: joining, leaving, the queries answered and the host's start checks.
list(APPEND TEST_SOURCES lobby_join_test.cpp)
