# Stand-ins of the movie player.
list(APPEND AREA_SOURCES stand_ins.cpp)
