# Team types, task forces and script types.
list(APPEND AREA_SOURCES teamtype.cpp taskforc.cpp script.cpp team.cpp teamstep.cpp)
# Trigger types with their events and actions.
list(APPEND AREA_SOURCES trigline.cpp tevent.cpp taction.cpp trigtype.cpp)
# The actions' effects on houses and on the game's state, media and input.
list(APPEND AREA_SOURCES taction_house.cpp taction_state.cpp)
# Live triggers, tag types and tags.
list(APPEND AREA_SOURCES trigger.cpp tagtype.cpp tag.cpp)
# The actions' effects on objects and teams.
list(APPEND AREA_SOURCES taction_object.cpp)
# The actions' effects on the map, the view and the world.
list(APPEND AREA_SOURCES taction_map.cpp)
# Compiled alone: suites wrap the actions a live trigger performs at the link.
set_source_files_properties(trigger.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
