# The base plan and the threat memory: look-ups, reports, scenario keys, save forms and CRCs.
list(APPEND TEST_SOURCES base_test.cpp neuron_test.cpp)
