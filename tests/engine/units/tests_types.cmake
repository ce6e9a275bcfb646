# Vehicle types: reading, answers, vehicles made and placed, CRC and the saved record.
list(APPEND TEST_SOURCES unittype_test.cpp)
# The aircraft tracker against its python3 model, its result list and saved regions.
list(APPEND TEST_SOURCES atracker_test.cpp)
# The vehicle drawer's globals and the expansion's air-strike controllers.
list(APPEND TEST_SOURCES airstrike_test.cpp)
# Soldier types: defaults, keys, the sequence section, placement, checksum and saved record.
list(APPEND TEST_SOURCES infatype_test.cpp)
# Aircraft and their types: keys, placement, landing answers, the errand gate, map lines, record.
list(APPEND TEST_SOURCES aircraft_test.cpp)
# Reinforcements: the team's group and script, the arrivals and the support planes.
list(APPEND TEST_SOURCES reinf_test.cpp)
