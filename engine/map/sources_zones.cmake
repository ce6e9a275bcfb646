# Movement zones, pathfinding subzones, zone connections, threat regions and the bridge model.
list(APPEND AREA_SOURCES map_zones.cpp map_subzones.cpp map_connections.cpp map_bridges.cpp
     map_bridge_damage.cpp map_bridge_repair.cpp map_low_bridges.cpp)
