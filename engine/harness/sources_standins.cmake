# Stand-ins of the debug pages.
list(APPEND AREA_SOURCES stand_ins.cpp)
