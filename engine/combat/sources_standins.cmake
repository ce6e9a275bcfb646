# Stand-ins of weapons and combat.
list(APPEND AREA_SOURCES stand_ins.cpp)
