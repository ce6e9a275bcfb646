# The player connection, the global channel, the manager's connections and the packet router's
# controller.
list(APPEND AREA_SOURCES ipxconn.cpp ipxgconn.cpp ipxmgr.cpp ownertalk.cpp)
