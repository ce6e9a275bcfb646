# Terrain objects, smudge objects and the fogged images; the map's crates, logic and level limit.
list(APPEND AREA_SOURCES terrain.cpp smudge.cpp fog.cpp map_logic.cpp)
