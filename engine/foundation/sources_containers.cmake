list(APPEND AREA_SOURCES boolvect.cpp fatal.cpp link.cpp random.cpp refcount.cpp wstring.cpp)
list(APPEND AREA_TV2_SOURCES _rand.cpp)
list(APPEND AREA_QM_SOURCES _palette.cpp)
