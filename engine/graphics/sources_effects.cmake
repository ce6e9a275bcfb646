list(APPEND AREA_SOURCES pixelfx.cpp)
list(APPEND AREA_SOURCES fading.cpp)
list(APPEND AREA_SOURCES polygon.cpp)
list(APPEND AREA_SOURCES progress.cpp _convert.cpp)
