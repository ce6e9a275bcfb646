# The hills, the green patches and the terrain deformation under them.
list(APPEND AREA_SOURCES hills.cpp smartdeform.cpp)
