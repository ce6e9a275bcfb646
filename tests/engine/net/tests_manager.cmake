# The player connection, the global channel, the manager, the packet router's controller and
# the address-translation prober.
list(APPEND TEST_SOURCES ipxgconn_test.cpp ipxmgr_test.cpp ownertalk_test.cpp firewall_test.cpp two_process_test.cpp
     router_process_test.cpp probe_process_test.cpp)
