# Stand-ins of the triggers.
list(APPEND AREA_SOURCES stand_ins.cpp)
