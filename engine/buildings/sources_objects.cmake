# Buildings on the map.
list(APPEND AREA_SOURCES building.cpp)
