# The house record: construction, look-ups, COM faces, save form and CRC.
list(APPEND TEST_SOURCES house_test.cpp)
# Power, outages, radar, the spy satellite and the power-event sinks.
list(APPEND TEST_SOURCES house_power_test.cpp)
