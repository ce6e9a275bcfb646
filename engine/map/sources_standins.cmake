# Stand-ins of the ground types.
list(APPEND AREA_SOURCES stand_ins.cpp)
