// Stand-ins of the object model's later members until their issues build them: factories make
// nothing.
#include "foundation/standin.h"
#include "objects/factory.h"

void FactoryClass::AI() {
    STAND_IN("FactoryClass::AI");
}
