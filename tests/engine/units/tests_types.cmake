# Vehicle types: reading, answers, vehicles made and placed, CRC and the saved record.
list(APPEND TEST_SOURCES unittype_test.cpp)
# The aircraft tracker against its python3 model, its result list and saved regions.
list(APPEND TEST_SOURCES atracker_test.cpp)
# The vehicle drawer's globals and the expansion's air-strike controllers.
list(APPEND TEST_SOURCES airstrike_test.cpp)
# The soldier type's defaults, sequence table and its load.
list(APPEND TEST_SOURCES infatype_test.cpp)
