# Stand-ins of the path finder.
list(APPEND AREA_SOURCES stand_ins.cpp)
