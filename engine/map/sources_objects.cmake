# Terrain objects, smudge objects and the fogged images; the map's crates, logic and level limit;
# the pick-up of a crate.
list(APPEND AREA_SOURCES terrain.cpp smudge.cpp fog.cpp map_logic.cpp cell_crate.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(map_logic.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
