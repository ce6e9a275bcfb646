# The player connection, the global channel, the manager's connections, the packet router's
# controller, the address-translation prober and the debug overlay's network figures.
list(APPEND AREA_SOURCES ipxconn.cpp ipxgconn.cpp ipxmgr.cpp ownertalk.cpp firewall.cpp ipxdebug.cpp)
