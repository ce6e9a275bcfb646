# The techno and foot roots: construction, the passenger hold and the flash.
list(APPEND TEST_SOURCES techno_test.cpp)
