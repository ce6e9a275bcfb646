# The online service's client: the player's profile file and the online front end's loop.
list(APPEND AREA_SOURCES profile.cpp zonline.cpp stats.cpp statspacket.cpp vnsentry.cpp)
# The expansion's web page window.
list(APPEND AREA_QM_SOURCES webpage.cpp)
