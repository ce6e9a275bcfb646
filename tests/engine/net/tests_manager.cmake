# The player connection, the global channel, the manager and the packet router's controller.
list(APPEND TEST_SOURCES ipxgconn_test.cpp ipxmgr_test.cpp ownertalk_test.cpp)
