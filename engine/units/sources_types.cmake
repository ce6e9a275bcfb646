# Vehicle, infantry and aircraft types.
list(APPEND AREA_SOURCES unittype.cpp infatype.cpp airctype.cpp)
