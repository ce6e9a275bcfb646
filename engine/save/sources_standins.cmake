# Stand-ins of the saved games.
list(APPEND AREA_SOURCES stand_ins.cpp)
