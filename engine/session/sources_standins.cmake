# Stand-ins of the session's game-state calls and loading progress.
list(APPEND AREA_SOURCES stand_ins.cpp)
