# Team types, task forces and script types.
list(APPEND AREA_SOURCES teamtype.cpp taskforc.cpp script.cpp team.cpp)
# Trigger types with their events and actions.
list(APPEND AREA_SOURCES trigline.cpp tevent.cpp taction.cpp trigtype.cpp)
# Live triggers, tag types and tags.
list(APPEND AREA_SOURCES trigger.cpp tagtype.cpp tag.cpp)
