# Map objects: placement, the fall, damage, selection, drawing, geometry, the concrete classes.
list(APPEND TEST_SOURCES mapobject_test.cpp)
