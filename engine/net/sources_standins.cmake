# Stand-ins of the network transports.
list(APPEND AREA_SOURCES stand_ins.cpp)
