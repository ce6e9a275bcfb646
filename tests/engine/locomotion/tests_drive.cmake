# The drive and ship locomotors, frame by frame against the python3 model beside them.
list(APPEND TEST_SOURCES drive_test.cpp)
