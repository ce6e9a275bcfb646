# Terrain objects and smudge objects, the map's crates, logic and level limit.
list(APPEND AREA_SOURCES terrain.cpp smudge.cpp map_logic.cpp)
