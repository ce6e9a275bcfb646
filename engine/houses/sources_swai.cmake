# A computer house's use of its super weapons: the target picks and the firing of each kind.
list(APPEND AREA_SOURCES house_swai.cpp)
