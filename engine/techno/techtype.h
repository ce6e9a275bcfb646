// Techno types: what vehicle, infantry, aircraft and building types share. Until their reader is
// built it takes only the keys their voxel art depends on.
#pragma once

#include "objects/objtype.h"

class TechnoTypeClass : public ObjectTypeClass {
public:
    // Enters TechnoTypes; its objects join the logic list.
    TechnoTypeClass(char const* name);
    TechnoTypeClass(NoInitClass const& noinit);
    ~TechnoTypeClass() override;

    // The object type's keys, "TurretCount", "Turret" and (expansion) "IsGattling", then the voxel
    // models of a voxel type or the voxel turret of a shape-drawn one.
    bool Read_INI(HXINIClass& ini) override;

    // A type with per-turret weapons and models.
    bool HasMultipleTurrets() const { return TurretCount > 0; }
#if !TV2_EDITION_QM
    bool Has_Turret_Weapons() const {
        return HasMultipleTurrets();
    }
#endif

    int TurretCount;
    bool Turret;
#if TV2_EDITION_QM
    bool IsGattling;
#endif
};

TV2_ORIGINAL_NAME(TechnoTypeClass, "TechnoTypeClass");
