# The software cursor and its thread, and the map's choice of cursor kind and its table.
list(APPEND AREA_SOURCES bkmous.cpp mouse.cpp mouse_table.cpp)
# The chain in a saved game.
list(APPEND AREA_SOURCES mouse_save.cpp)
