# The rules object's saved record.
list(APPEND AREA_SOURCES save.cpp)
