# The radar's buttons under the modern controls.
list(APPEND AREA_SOURCES modern_radar.cpp)
