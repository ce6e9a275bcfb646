# Stand-ins of the techno objects.
list(APPEND AREA_SOURCES stand_ins.cpp)
