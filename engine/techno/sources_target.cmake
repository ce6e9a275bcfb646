# Finding targets: threat scans and scores, nearby scans, spread fire, taking and dropping a target.
list(APPEND AREA_SOURCES techno_target.cpp)
