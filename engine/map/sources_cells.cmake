# The cells, the map's table and its packed ground, the tile numbers, and the stand-ins of the
# resource and vein systems.
list(APPEND AREA_SOURCES cell.cpp map.cpp isotype.cpp not_carried.cpp stand_ins.cpp)
