# The map preview picture.
list(APPEND AREA_SOURCES mappreview.cpp)
