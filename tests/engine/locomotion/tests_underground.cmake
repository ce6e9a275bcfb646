# The tunnel, drop-pod and teleport locomotors.
list(APPEND TEST_SOURCES tunnel_test.cpp droppod_test.cpp teleport_test.cpp)
