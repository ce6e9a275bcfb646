# Trigger types with their events and actions: the three sections, the event test, the dispatch,
# round trips through the sections and through a save.
list(APPEND TEST_SOURCES trigtype_test.cpp tevent_test.cpp taction_test.cpp trigger_trips_test.cpp)
