# The lobby's slot model: placeholders, seating, the slot-name list, counts and name limits.
list(APPEND TEST_SOURCES lobby_slot_model_test.cpp)
