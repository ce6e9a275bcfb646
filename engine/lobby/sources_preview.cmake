# The map preview picture, and its way to a guest without the map.
list(APPEND AREA_SOURCES mappreview.cpp preview_xfer.cpp)
