# Stand-ins of the buildings.
list(APPEND AREA_SOURCES stand_ins.cpp)
