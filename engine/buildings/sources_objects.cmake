# Buildings on the map, and the operations later building work brings.
list(APPEND AREA_SOURCES building.cpp not_carried.cpp)
# The building's frame: its making and ending, power, animations and repairs.
list(APPEND AREA_SOURCES building_ai.cpp building_power.cpp building_anim.cpp building_repair.cpp)
# Placement, upgrades, the map lines and the CRC.
list(APPEND AREA_SOURCES building_place.cpp building_upgrade.cpp building_save.cpp
     building_mission.cpp)
# Entering and leaving the map, the opening, and the construction, guard and selling missions.
list(APPEND AREA_SOURCES building_limbo.cpp building_open.cpp building_build.cpp)
list(APPEND AREA_SOURCES beacon.cpp)
# Drawing: the frames and layers, the information tip and the range circles.
list(APPEND AREA_SOURCES building_draw.cpp building_tip.cpp)
# Fighting: targets, firing permission, the attack mission, turrets and delayed shots, and the
# player's pointer.
list(APPEND AREA_SOURCES building_combat.cpp building_turret.cpp building_actions.cpp)
# Hits, destruction, survivors and rubble.
list(APPEND AREA_SOURCES building_damage.cpp building_destroy.cpp)
# Stealth, cloak fields, sensors and psychic detectors; laser fences and firestorm walls.
list(APPEND AREA_SOURCES building_sensors.cpp building_fence.cpp)
# Radio talk with the units that dock, enter or unload, and where they park.
list(APPEND AREA_SOURCES building_radio.cpp)
# The service missions: yards at work, hospitals, armouries, repair depots and reload pads.
list(APPEND AREA_SOURCES building_service.cpp)
# The launch mission of missile silos and pulse cannons.
list(APPEND AREA_SOURCES building_launch.cpp)
# Garrisons, charging soldiers and the tank bunker's vehicle.
list(APPEND AREA_SOURCES building_occupy.cpp)
# Changing hands and a spy's visit.
list(APPEND AREA_SOURCES building_capture.cpp)
# Gates.
list(APPEND AREA_SOURCES building_gate.cpp)
# Cash, storage, secret labs, the iron curtain and a temporal weapon's hold.
list(APPEND AREA_SOURCES building_services.cpp)
