# The socket transports: their common base and the IPX and UDP transports.
list(APPEND AREA_SOURCES wsproto.cpp wspipx.cpp wspudp.cpp)
