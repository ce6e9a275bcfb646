# Drawing's shared steps (translucency, tints, depth), the order and link lines, the health row and
# veterancy badge, and the moving object's special states.
list(APPEND AREA_SOURCES techno_draw.cpp techno_lines.cpp techno_overlay.cpp foot_states.cpp)
