# Stand-ins of the object model's later members.
list(APPEND AREA_SOURCES stand_ins.cpp)
