# Stand-ins of the music themes.
list(APPEND AREA_SOURCES stand_ins.cpp)
