# Warhead, weapon, projectile and super weapon types.
list(APPEND AREA_SOURCES _warhead.cpp _weapon.cpp warhead.cpp weapon.cpp bullettype.cpp suprtype.cpp)
