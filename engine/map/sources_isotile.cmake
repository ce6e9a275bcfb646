# The tile objects.
list(APPEND AREA_SOURCES isotile.cpp)
