# Stand-ins of the native enhancements.
list(APPEND AREA_SOURCES stand_ins.cpp)
