# The abstract and type roots, map objects' lists, detaching and deferred deletion.
list(APPEND TEST_SOURCES abstract_test.cpp abstype_test.cpp)
