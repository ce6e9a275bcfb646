# The back-references from a thing to the fields naming it, against the walk over every listener.
list(APPEND TEST_SOURCES holders_test.cpp)
