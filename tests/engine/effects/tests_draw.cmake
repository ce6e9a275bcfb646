# Animation drawing against references drawn shape by shape.
list(APPEND TEST_SOURCES anim_draw_test.cpp)
