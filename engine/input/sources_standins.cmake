# Stand-ins of commands and input.
list(APPEND AREA_SOURCES stand_ins.cpp)
