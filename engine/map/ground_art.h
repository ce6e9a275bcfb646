// How the ground's types find their images: theater file names, images the cache or the archives
// keep, and images a type reads into memory of its own.
#pragma once

#include <cstddef>

#include "files/shpref.h"
#include "foundation/defines.h"

class ObjectTypeClass;

constexpr size_t GROUND_ART_NAME_SIZE = 64;

// STEM.<the theater's art extension>; "@" stands for a theater the table has no row for.
void Theater_Art_Name(char (&name)[GROUND_ART_NAME_SIZE], char const* stem, TheaterType theater);
// A whole file read into a new block (delete[] of char) and checked as a shape; null when the
// file is missing or is no shape.
ShapeSet const* Owned_Shape(char const* name);
// Replaces a type's image, freeing the one it owned.
void Replace_Image(ShapeSet const*& image, bool& allocated, ShapeSet const* replacement, bool owned);
// red | green << 8 | blue << 16 of a frame's colour; 0 for a frame the shape lacks.
int Frame_Colour(ShapeSet const* shape, int frame);
// The base edition loads theater images again only for another theater, or in the map editor.
bool Theater_Unchanged(TheaterType& last, TheaterType theater);
// A "Theater" type's image for the theater, named by the type's own name: the expansion reads the
// file into memory the type owns, the base edition takes it from the archives.
void Load_Theater_Image(ObjectTypeClass& type, TheaterType theater);
