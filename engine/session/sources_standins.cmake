# Stand-ins of the session's game-state calls, loading progress and lock-step reports.
list(APPEND AREA_SOURCES stand_ins.cpp)
