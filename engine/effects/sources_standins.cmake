# Stand-ins of the world effects.
list(APPEND AREA_SOURCES stand_ins.cpp not_carried.cpp)
