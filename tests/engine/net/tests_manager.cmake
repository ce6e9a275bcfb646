# The player connection, the global channel and the manager.
list(APPEND TEST_SOURCES ipxgconn_test.cpp ipxmgr_test.cpp)
