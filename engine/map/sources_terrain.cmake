# Changes of the ground during play.
list(APPEND AREA_SOURCES map_terrain.cpp)
