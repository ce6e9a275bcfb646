# The stand-ins of the readers whose owners come later.
list(APPEND AREA_SOURCES stand_ins.cpp)
