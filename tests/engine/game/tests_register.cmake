# The COM registrations of the start-up.
list(APPEND TEST_SOURCES register_classes_test.cpp)
