// The movie list.
#include "movies/movies.h"

#include <strings.h>

// Holds the movie names and finds a name's number by linear scan; among duplicates the first wins.
DynamicVectorClass<char const*> Movies;

int VQ_From_Name(char const* name) {
    if (name == nullptr || strcasecmp(name, "<none>") == 0) return -1;
    for (int i = 0; i < Movies.Count(); ++i) {
        if (Movies[i] != nullptr && strcasecmp(Movies[i], name) == 0) return i;
    }
    return -1;
}
