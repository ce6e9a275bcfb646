# The generator's random stream.
list(APPEND AREA_SOURCES rmgrand.cpp)
