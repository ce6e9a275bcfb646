# The cells, the map's table and its packed ground, the tile numbers, and the members later
# subsystems carry.
list(APPEND AREA_SOURCES cell.cpp map.cpp isotype.cpp not_carried.cpp)
# Overlay objects and the packed overlay sections; the resource, walls, veins and rail track on
# cells; the resource's growth and spread queues; the vein claim array; the map's overlay passes.
list(APPEND AREA_SOURCES overlay.cpp cell_overlay.cpp verdite_growth.cpp vein.cpp map_overpass.cpp)
