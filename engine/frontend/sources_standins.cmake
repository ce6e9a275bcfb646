# Stand-ins of the front end.
list(APPEND AREA_SOURCES stand_ins.cpp)
