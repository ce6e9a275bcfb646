# Thrown and falling animations: launches, meteors, landings.
list(APPEND TEST_SOURCES anim_bounce_test.cpp)
# Voxel debris and meteors, and the burning soldier's run.
list(APPEND TEST_SOURCES vanim_test.cpp vanim_draw_test.cpp flaming_guy_test.cpp)
