# The lobby's slot model and a host's slot changes: placeholders, seating, the slot-name list, counts,
# name limits, the observer and computer rules and a smaller map; the same picked in the host's lobby dialog.
list(APPEND TEST_SOURCES lobby_slot_model_test.cpp lobby_slot_rows_test.cpp lobby_host_rows_test.cpp)
