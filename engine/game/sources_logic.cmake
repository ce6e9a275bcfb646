# The logic layer.
list(APPEND AREA_SOURCES logic.cpp)
