# Country types, sides and the house list.
list(APPEND AREA_SOURCES houstype.cpp side.cpp house.cpp)
