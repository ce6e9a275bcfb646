# Vehicles, soldiers and aircraft on the map.
list(APPEND AREA_SOURCES unit.cpp not_carried.cpp infantry.cpp aircraft.cpp)
# The aircraft's landing answers, mission gate and map lines.
list(APPEND AREA_SOURCES aircraft_fly.cpp aircraft_ini.cpp)
# The aircraft's frame and idle decision, its landing zones and its radio.
list(APPEND AREA_SOURCES aircraft_ai.cpp aircraft_lz.cpp aircraft_radio.cpp)
# The aircraft's attack runs and searches for targets, its moves, lifts, docking and clicks.
list(APPEND AREA_SOURCES aircraft_attack.cpp aircraft_mission.cpp)
# The aircraft's picture.
list(APPEND AREA_SOURCES aircraft_draw.cpp)
# The paradrop passes and, in the expansion, the spy plane's flight.
list(APPEND AREA_SOURCES aircraft_paradrop.cpp)
# The soldiers' sequences, their drawing and their frame.
list(APPEND AREA_SOURCES infantry_seq.cpp infantry_ai.cpp)
# The soldiers hurt and killed, their orders and their skills.
list(APPEND AREA_SOURCES infantry_combat.cpp infantry_orders.cpp)
# The soldiers' cells and arrivals, their moves, jump jets, tubes and missions.
list(APPEND AREA_SOURCES infantry_cell.cpp infantry_move.cpp infantry_mission.cpp)
# A vehicle's frame, missions, moves and deployment.
list(APPEND AREA_SOURCES unit_ai.cpp unit_mission.cpp unit_move.cpp unit_deploy.cpp)
# Compiled alone: its radio messages carry the names the soldiers' files give theirs.
set_source_files_properties(unit_deploy.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# A vehicle drawn: voxel and shape bodies composed on the scratch surface, shadows and caches.
list(APPEND AREA_SOURCES unit_draw.cpp)
# A vehicle fights, carries and dies: firing, radio and transport, damage and death, disguise.
list(APPEND AREA_SOURCES unit_death.cpp unit_combat.cpp unit_disguise.cpp unit_radio.cpp unit_actions.cpp)
# A harvester's gathering step and the worth of its hold.
list(APPEND AREA_SOURCES unit_harvest.cpp unit_harvest_mission.cpp)
