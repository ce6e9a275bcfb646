# Terrain objects, smudge objects and the fogged images; the map's crates, logic and level limit;
# the pick-up of a crate.
list(APPEND AREA_SOURCES terrain.cpp smudge.cpp fog.cpp map_logic.cpp cell_crate.cpp)
