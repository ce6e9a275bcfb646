# Animation objects: play, loops, follow-ups, attaching, damage, the python stage model, saving.
list(APPEND TEST_SOURCES anim_test.cpp)
