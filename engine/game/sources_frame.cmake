# One game frame: the layers, the main loop and the in-game menu.
list(APPEND AREA_SOURCES layer.cpp mainloop.cpp ingmenu.cpp)
