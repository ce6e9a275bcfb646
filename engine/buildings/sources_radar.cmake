# The building's first sight, radar dots and visibility, cell marks and granted super weapons.
list(APPEND AREA_SOURCES building_radar.cpp)
