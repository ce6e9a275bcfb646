# The border-cell lists of the regions.
list(APPEND AREA_SOURCES borders.cpp)
