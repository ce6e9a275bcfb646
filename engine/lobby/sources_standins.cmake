# Stand-ins of the game modes and the lobby.
list(APPEND AREA_SOURCES stand_ins.cpp)
