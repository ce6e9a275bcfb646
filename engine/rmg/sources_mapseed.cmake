# The random map's settings record and its seed files.
list(APPEND AREA_SOURCES mapseed.cpp)
