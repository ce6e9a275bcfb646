# The flight maths of projectiles and the ballistic speed of weapons.
list(APPEND AREA_SOURCES trajectory.cpp)
