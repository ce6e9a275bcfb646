# Country types, sides and the house list.
list(APPEND AREA_SOURCES houstype.cpp side.cpp house.cpp)
# The map edge nearest a house's base.
list(APPEND AREA_SOURCES house_edge.cpp)
# A house's base centre and zones, and the houses' direction conventions.
list(APPEND AREA_SOURCES house_zone.cpp house_dir.cpp)
# The AI trigger types' records, which the team draw reads.
list(APPEND AREA_SOURCES aitrig.cpp)
