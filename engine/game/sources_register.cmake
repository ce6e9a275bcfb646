# The COM registrations of the start-up: the server entries, the factories, the running object.
list(APPEND AREA_SOURCES register_classes.cpp)
