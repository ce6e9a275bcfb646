# Waypoint paths and waypoint names.
list(APPEND AREA_SOURCES waypoint.cpp)
