# Vehicle types: reading, answers, vehicles made and placed, CRC and the saved record.
list(APPEND TEST_SOURCES unittype_test.cpp)
# The aircraft tracker against its python3 model, its result list and saved regions.
list(APPEND TEST_SOURCES atracker_test.cpp)
