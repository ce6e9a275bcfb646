# The tunnel and drop-pod locomotors.
list(APPEND TEST_SOURCES tunnel_test.cpp droppod_test.cpp)
