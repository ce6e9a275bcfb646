# Named script points.
list(APPEND AREA_SOURCES resolve.cpp)
