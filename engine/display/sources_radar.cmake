# The radar: its image, queues, tracking and view box, its events, the panel's life and the
# diplomacy dialog.
list(APPEND AREA_SOURCES radar.cpp revent.cpp radar_panel.cpp diplomacy.cpp)
