# Full-screen menus read from an INI section and presented on the screen engine.
list(APPEND AREA_SOURCES graphmenu.cpp)
