# The lobby's slot table.
list(APPEND AREA_SOURCES slots.cpp)
