# Stand-ins of the random map generator.
list(APPEND AREA_SOURCES stand_ins.cpp)
