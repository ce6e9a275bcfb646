# Particles and particle systems.
list(APPEND AREA_SOURCES particle.cpp partsys.cpp)
