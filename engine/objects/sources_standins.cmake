# The map object's operations until their issue lands.
list(APPEND AREA_SOURCES stand_ins.cpp)
