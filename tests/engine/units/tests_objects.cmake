# Vehicles: made, placed from map lines and written back, trains, checksum and saved record.
list(APPEND TEST_SOURCES unit_test.cpp)
# The vehicle's answer to whether it may enter a cell, as a table of cases.
list(APPEND TEST_SOURCES unit_cell_test.cpp)
# Soldiers: spots, map lines, sequences, the frame against its python3 model, checksum and record.
list(APPEND TEST_SOURCES infantry_test.cpp)
# A vehicle's own steps of the frame, its missions, moves, deployment and tube travel.
list(APPEND TEST_SOURCES unit_orders_test.cpp)
# A soldier's frame: fear, prone speed, the next mission and the frame's upkeep.
list(APPEND TEST_SOURCES infantry_ai_test.cpp)
# A vehicle drawn: parts and their order, cache keys, shape frames against their python3 model.
list(APPEND TEST_SOURCES unit_draw_test.cpp)
# A soldier drawn: the demo rifleman's frames on a memory surface, its light and tint.
list(APPEND TEST_SOURCES infantry_draw_test.cpp)
# An aircraft's frame, idle decision, landing cells and radio answers.
list(APPEND TEST_SOURCES aircraft_ai_test.cpp)
# The demo data's gunship flown by its own frame through the fly locomotor.
list(APPEND TEST_SOURCES aircraft_flight_test.cpp)
# An aircraft's missions: attack runs, firing positions, fire permission, moves, lifts, passengers.
list(APPEND TEST_SOURCES aircraft_mission_test.cpp)
# A vehicle fights, carries and dies: boarding, the loading side, firing, death, crushing, mirage.
list(APPEND TEST_SOURCES unit_combat_test.cpp)
# A soldier hit, killed, disguised or stealing, and its fire and click answers.
list(APPEND TEST_SOURCES infantry_combat_test.cpp)
# A soldier on the move: cell entry, its spot, scattering, arrival, drowning and tubes.
list(APPEND TEST_SOURCES infantry_move_test.cpp)
# The paradrop passes and the drop beside the path, unloading on the ground, the spy plane.
list(APPEND TEST_SOURCES aircraft_paradrop_test.cpp)
