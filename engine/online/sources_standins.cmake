# Stand-ins of the online services.
list(APPEND AREA_SOURCES stand_ins.cpp)
