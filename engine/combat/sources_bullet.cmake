# Bullets in flight.
list(APPEND AREA_SOURCES bullet.cpp)
