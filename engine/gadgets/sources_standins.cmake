# Stand-ins of the dialog controls.
list(APPEND AREA_SOURCES stand_ins.cpp)
