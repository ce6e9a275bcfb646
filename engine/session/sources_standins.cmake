# Stand-ins of the multiplayer session.
list(APPEND AREA_SOURCES stand_ins.cpp)
