# The lightning storm, the nuke flash, the dominator and their saved record; the ion ripple, its
# images against the python rendering, its drawing and its life; the chrono swirl.
list(APPEND TEST_SOURCES storm_test.cpp ripple_test.cpp chrono_test.cpp)
