list(APPEND AREA_SOURCES
    base64.cpp
    buff.cpp
    crc.cpp
    obscure.cpp
    pipe.cpp
    readline.cpp
    rle.cpp
    sha.cpp
    straw.cpp)
