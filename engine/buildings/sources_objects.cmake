# Buildings on the map, and the operations later building work brings.
list(APPEND AREA_SOURCES building.cpp not_carried.cpp)
list(APPEND AREA_SOURCES beacon.cpp)
