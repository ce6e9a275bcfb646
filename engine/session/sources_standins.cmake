# Stand-ins of the session's game-state calls.
list(APPEND AREA_SOURCES stand_ins.cpp)
