# The map dialog that the lobbies and the skirmish set-up open.
list(APPEND AREA_SOURCES scenariodlg.cpp)
