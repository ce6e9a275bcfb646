# Thrown and falling animations: launches, meteors, landings.
list(APPEND TEST_SOURCES anim_bounce_test.cpp)
