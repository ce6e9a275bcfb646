# The first run's intro.
list(APPEND AREA_SOURCES intro.cpp)
