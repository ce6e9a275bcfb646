# The step server's socket and files.
list(APPEND TEST_SOURCES step_socket_test.cpp)
list(APPEND TEST_ONCE_SOURCES step_socket_test.cpp)
