# The house record: construction, look-ups, COM faces, save form and CRC.
list(APPEND TEST_SOURCES house_test.cpp)
# The base's centre, zones, gathering cells, juicy targets and edges, against zones_model.py.
list(APPEND TEST_SOURCES house_zone_test.cpp)
# Countries and sides; the house's difficulty and country factors.
list(APPEND TEST_SOURCES houstype_test.cpp house_factors_test.cpp)
