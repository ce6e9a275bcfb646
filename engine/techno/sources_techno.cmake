# The techno and foot roots.
list(APPEND AREA_SOURCES techno.cpp)
