# Parasites: the bites, the hold, the timer that makes leaving fatal, the exits and the grab steps.
list(APPEND TEST_SOURCES parasite_test.cpp)
