# The random map dialog, the map made without it and its preview cache.
list(APPEND AREA_SOURCES mapdialog.cpp mapcache.cpp)
