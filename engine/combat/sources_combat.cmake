# Damage and explosions.
list(APPEND AREA_SOURCES combat.cpp)
