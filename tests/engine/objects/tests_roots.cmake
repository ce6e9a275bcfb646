# The abstract and type roots, map objects' lists, detaching and deferred deletion.
list(APPEND TEST_SOURCES abstract_test.cpp abstype_test.cpp tracker_test.cpp)
# Saved images: the checks of a load, the pointers it hands on, the Windows layout's trip.
list(APPEND TEST_SOURCES saved_test.cpp)
