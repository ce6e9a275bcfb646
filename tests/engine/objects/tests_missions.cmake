# Missions of acting objects, radio contact between them, and factories.
list(APPEND TEST_SOURCES mission_state_test.cpp radio_test.cpp factory_test.cpp)
