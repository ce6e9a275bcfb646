# Trigger types with their events and actions: the three sections, the event test, the dispatch,
# round trips through the sections and through a save.
list(APPEND TEST_SOURCES trigtype_test.cpp tevent_test.cpp taction_test.cpp trigger_trips_test.cpp)
# The actions' effects on houses, super weapons, the timer, triggers, tags, messages and media.
list(APPEND TEST_SOURCES taction_effects_test.cpp)
# Live triggers and tags: the persistences, timers, lists and the tag sections.
list(APPEND TEST_SOURCES tag_test.cpp spring_model_test.cpp triggers_leaving_test.cpp)
# Task forces, team scripts and team types: the sections, the team draw, recruiting, round trips.
list(APPEND TEST_SOURCES teams_test.cpp)
# Live teams: membership, recruiting, the damage and base-attack reactions, strength and the tick.
list(APPEND TEST_SOURCES team_test.cpp)
# Team script steps and the building picks.
list(APPEND TEST_SOURCES teamstep_test.cpp)
# The actions' effects on objects and teams.
list(APPEND TEST_SOURCES taction_object_test.cpp)
# The actions' effects on the map, the view and the world.
list(APPEND TEST_SOURCES taction_map_test.cpp section_names_test.cpp ${PROJECT_SOURCE_DIR}/tests/winport/original/exe_tables.cpp)
