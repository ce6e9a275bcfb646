# Stand-ins of the houses.
list(APPEND AREA_SOURCES stand_ins.cpp)
