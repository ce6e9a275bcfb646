# The walk, mech and hover locomotors.
list(APPEND TEST_SOURCES walk_test.cpp)
