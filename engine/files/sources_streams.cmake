list(APPEND AREA_SOURCES
    base64.cpp
    bfiofile.cpp
    cdfile.cpp
    rawfile.cpp
    buff.cpp
    crc.cpp
    obscure.cpp
    pipe.cpp
    readline.cpp
    rle.cpp
    rndstraw.cpp
    sha.cpp
    straw.cpp)
