# The player connection, the global channel and the manager's connections.
list(APPEND AREA_SOURCES ipxconn.cpp ipxgconn.cpp ipxmgr.cpp)
