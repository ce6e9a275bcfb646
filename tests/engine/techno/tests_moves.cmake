# How fast a foot object goes, forced placement, an engine's cars and giving up a move.
list(APPEND TEST_SOURCES foot_moves_test.cpp)
# What a foot object does each frame and in each cell it reaches.
list(APPEND TEST_SOURCES foot_frame_test.cpp)
# The foot objects' missions and their approach to a target.
list(APPEND TEST_SOURCES foot_mission_test.cpp)
# Two armies on Hunt fight to the end the same way each run; a tank sent across the map guards.
list(APPEND TEST_SOURCES foot_battle_test.cpp)
# A played-back recording of move orders against the python model's frame CRCs.
list(APPEND TEST_SOURCES move_recording_test.cpp)
# Recorded mission orders executed, group and attack-move data, one clicked cell shared out.
list(APPEND TEST_SOURCES foot_orders_test.cpp)
# A click's permissions, its outgoing event, the spoken answers and selection.
list(APPEND TEST_SOURCES techno_orders_test.cpp)
# A played-back recording of planning events: a tank walks its committed loop, the same each run.
list(APPEND TEST_SOURCES planning_recording_test.cpp)
