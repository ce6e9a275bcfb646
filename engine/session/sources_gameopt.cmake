# The game options a saved skirmish game carries.
list(APPEND AREA_SOURCES gameopt.cpp)
