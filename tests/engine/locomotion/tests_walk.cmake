# The walk, mech and hover locomotors.
list(APPEND TEST_SOURCES walk_test.cpp mech_hover_test.cpp)
