# The pointer fix-up of a load and the saved images of objects.
list(APPEND AREA_SOURCES swizzle.cpp savemap.cpp)
