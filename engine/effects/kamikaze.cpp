// The kamikaze tracker: its list of missiles and their cells, cleared with the scenario.
#include "effects/kamikaze.h"

#include "foundation/standin.h"

#if TV2_EDITION_QM
#define KAMIKAZE Kamikaze
Kamikaze KamikazeInstance;
#else
#define KAMIKAZE KamikazeClass
KamikazeClass Kamikazes;
#endif

KAMIKAZE::KAMIKAZE() : UpdateTimer(100), Nodes() {
    Nodes.Set_Growth_Step(10);
}

KAMIKAZE::~KAMIKAZE() {
    for (int i = Nodes.Count() - 1; i >= 0; --i) delete Nodes[i];
    Nodes.Clear();
}

void KAMIKAZE::Clear() {
    for (int i = Nodes.Count() - 1; i >= 0; --i) delete Nodes[i];
    Nodes.Reset_Active();
    UpdateTimer = 1;
}

// Enrolling and ordering the missiles come with the spawn manager's missiles and the aircraft's
// targeting.
void KAMIKAZE::Add(AircraftClass*, AbstractClass*) {
    NOT_CARRIED("Kamikaze::Add");
}

void KAMIKAZE::Update() {
    if (UpdateTimer.Value() != 0) return;
    UpdateTimer = 30;
    if (Nodes.Count() > 0) NOT_CARRIED("Kamikaze::Update");
}

void KAMIKAZE::Remove(AbstractClass const* thing) {
    for (int i = Nodes.Count() - 1; i >= 0; --i) {
        KamikazeControl* node = Nodes[i];
        if (static_cast<void const*>(node->Aircraft) == static_cast<void const*>(thing)) {
            delete node;
            Nodes.Delete_Index(i);
            return;
        }
        if (node->Target == thing) {
            NOT_CARRIED("Kamikaze::Remove target");
            return;
        }
    }
}

HRESULT KAMIKAZE::Save(IStream*) {
    NOT_CARRIED("Kamikaze::Save");
    return E_NOTIMPL;
}

HRESULT KAMIKAZE::Load(IStream*) {
    NOT_CARRIED("Kamikaze::Load");
    return E_NOTIMPL;
}
