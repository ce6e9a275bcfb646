# Stand-ins of the tags.
list(APPEND AREA_SOURCES stand_ins.cpp)
