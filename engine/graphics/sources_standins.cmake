# Stand-ins of the graphics foundation's later pieces.
list(APPEND AREA_SOURCES stand_ins.cpp)
