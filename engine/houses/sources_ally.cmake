# Alliances, anger, the enemy pick, the threat grid and the warnings of attacked buildings.
list(APPEND AREA_SOURCES house_ally.cpp)
