# The fly, rocket and jumpjet locomotors.
list(APPEND TEST_SOURCES fly_test.cpp rocket_jumpjet_test.cpp)
