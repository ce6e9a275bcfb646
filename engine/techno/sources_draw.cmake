# Drawing's shared steps (translucency, tints, depth), the order and link lines, and the moving
# object's special states.
list(APPEND AREA_SOURCES techno_draw.cpp techno_lines.cpp foot_states.cpp)
