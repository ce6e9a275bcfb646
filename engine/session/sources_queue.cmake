# The event record and the frame's event lists, CRC, recording and playback.
list(APPEND AREA_SOURCES event.cpp queue.cpp)
# The packets that carry a frame's events.
list(APPEND AREA_SOURCES event_packets.cpp queue_net.cpp queue_wait.cpp)
set_source_files_properties(event_packets.cpp queue_net.cpp queue_wait.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# A map or a preview carried from the host to the guests.
list(APPEND AREA_SOURCES filexfer.cpp)
