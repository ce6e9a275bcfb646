# The summary of a save file and its reading for the load list.
list(APPEND AREA_SOURCES saveversioninfo.cpp saveload.cpp)
