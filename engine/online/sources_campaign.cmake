# The territory campaign: its state records, progress, conflicts and the campaign server's client.
list(APPEND AREA_SOURCES vnsstate.cpp vnsprops.cpp vnscampaign.cpp vnsconflict.cpp ventralis.cpp vnsnet.cpp vnsvoice.cpp
     vnsterr.cpp vnsmap.cpp vnssel.cpp)
list(APPEND AREA_EDITION_LINK engine_screens engine_sound)
list(APPEND AREA_EDITION_LINK engine_files engine_net engine_session)
