list(APPEND AREA_SOURCES
    mp.cpp
    pk.cpp
    pkpipe.cpp
    pkstraw.cpp
    blowfish.cpp
    blowpipe.cpp
    blwstraw.cpp
    inicrypt.cpp)
