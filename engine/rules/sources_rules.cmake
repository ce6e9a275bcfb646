# The rules object.
list(APPEND AREA_SOURCES rules.cpp)
