// Techno types: their list and the keys their voxel art depends on.
#include "techno/techtype.h"

#include "files/hxini.h"
#include "foundation/globals.h"

// Sets up techno types and reads the keys that choose their voxel art. A new type enters
// TechnoTypes here and leaves it in its destructor, unless AbstractTypesLeaving says it has
// already left. Read_INI runs the base reader first and fetches models last, since the fields just
// read decide which are wanted.
TechnoTypeClass::TechnoTypeClass(char const* name)
    : ObjectTypeClass(name), TurretCount(0), Turret(false)
#if TV2_EDITION_QM
      ,
      IsGattling(false)
#endif
{
    JoinsLogicList = true;
    TechnoTypes.Add(this);
}

TechnoTypeClass::TechnoTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

TechnoTypeClass::~TechnoTypeClass() {
    if (!AbstractTypesLeaving::Has_Left(this)) TechnoTypes.Delete(this);
}

bool TechnoTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    bool const result = ObjectTypeClass::Read_INI(ini);
    if (!result) return result;
    // The present value is the default, so a missing key changes nothing.
    TurretCount = ini.Get_Int(IDName, "TurretCount", TurretCount);
    Turret = ini.Get_Bool(IDName, "Turret", Turret);
#if TV2_EDITION_QM
    IsGattling = ini.Get_Bool(IDName, "IsGattling", IsGattling);
#endif
    if (Voxel) {
        Fetch_Voxel_Image();
    } else if (Turret) {
        Fetch_Aux_Voxel_Image();
    }
    return result;
}
