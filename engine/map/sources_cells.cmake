# The cells and the map's lookups.
list(APPEND AREA_SOURCES cell.cpp map.cpp)
