# The one tooltip box over the screen.
list(APPEND AREA_SOURCES odtooltip.cpp)
