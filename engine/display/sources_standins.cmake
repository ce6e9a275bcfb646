# Stand-ins of the display chain.
list(APPEND AREA_SOURCES stand_ins.cpp)
