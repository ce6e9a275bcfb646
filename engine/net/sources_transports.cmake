# The address, the connection queues, the reliable connection and the tagged-field packets.
list(APPEND AREA_SOURCES ipxaddr.cpp combuf.cpp connect.cpp field.cpp packet.cpp)
