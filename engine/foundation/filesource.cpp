// Where the foundation reads the player's files from.
#include "filesource.h"

FileSourceClass* FoundationFiles = nullptr;
