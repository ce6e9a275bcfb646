# The player connection, the global channel, the manager's connections, the packet router's
# controller and the address-translation prober.
list(APPEND AREA_SOURCES ipxconn.cpp ipxgconn.cpp ipxmgr.cpp ownertalk.cpp firewall.cpp)
