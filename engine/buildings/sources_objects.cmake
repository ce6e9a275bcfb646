# Buildings on the map.
list(APPEND AREA_SOURCES building.cpp)
list(APPEND AREA_SOURCES beacon.cpp)
