# Animation objects: their play, damage, attaching, saving and drawing.
list(APPEND AREA_SOURCES anim.cpp)
