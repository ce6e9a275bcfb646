# Stand-ins of the game flow's later parts.
list(APPEND AREA_SOURCES stand_ins.cpp)
