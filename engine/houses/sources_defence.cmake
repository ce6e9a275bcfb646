# The house's super weapon launches, the psychic warning of an incoming missile and the base
# edition's firestorm switch.
list(APPEND AREA_SOURCES house_defence.cpp house_blast.cpp)
# The computer player's defence planning and walls, and the selling of a wall piece.
list(APPEND AREA_SOURCES house_guard.cpp house_walls.cpp)
