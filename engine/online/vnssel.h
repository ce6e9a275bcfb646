// The territory campaign's map screen: it replays the days since the player last looked with the
// announcer's comments, marks today's battles, and lets the player point at a territory and
// choose one, whose battle settings then go into the game session.
#pragma once

#include "foundation/point.h"
#include "foundation/vector.h"
#include "foundation/wstring.h"
#include "online/ventralis.h"
#include "online/vnsmap.h"
#include "online/vnsvoice.h"
#include "screens/msengine.h"

class ConvertClass;
class INIClass;
class MSBitPrintAnim;
class MSFont;
class MSShapeAnim;

// One named sound of a screen: the key names the event, the value the sound played for it.
struct MSSfxEntry {
    // The name stays empty when there is no sound system.
    MSSfxEntry(char const* name, char const* sound);
    void Play() const;
    Wstring Name;
    Wstring Sound;
};

// The file name an animation entry names; the rest of the entry is not used here.
struct MSAnimEntry {
    explicit MSAnimEntry(char const* entry);
    Wstring Name;
};

namespace Ventralis {

class Selection : public MSEngine {
public:
    enum {
        ESCAPE = 27,
        LEFT_PRESS = 1,
        LEFT_RELEASE = 0x801,
        DEFAULT_DIVIDING_FRAME = 32,
        DEFAULT_LOSING = 5,
        DEFAULT_MEGA_LOSING = 2,
        DEFAULT_WINNING = 20,
        DEFAULT_MEGA_WINNING = 25,
    };

    static void Show(rc_ptr<Campaign> const& campaign, int theater);
    static bool Choose_Conflict(rc_ptr<Campaign> const& campaign, int theater);

    explicit Selection(rc_ptr<Campaign> const& campaign);
    ~Selection() override;

    void Init_Voices(INIClass& ini, char const* section);
    void Init_Sounds(INIClass& ini, char const* section);
    void Init_Target(INIClass& ini, char const* section);
    void Start();
    void End();
    void Presentation(int theater);
    void Do_Target_Selection(int theater);
    void Present_History(int from, int to);
    void Present_Ticks(int from, int to);
    void Do_Target_Anim(rc_ptr<State> const& state, bool with_targets);
    int Get_Outcome(int tick, bool& mega) const;
    void Check_For_Breakout();
    void Set_Text(WideWstring const& text);
    void Set_Tooltip(WideWstring const& text);
    void Set_Long_Description();
    void Play_SFX(char const* name);
    void Remove_Target_Anims2();
    // The first and last day a replay shows for the theater.
    void Replay_Range(int theater, int& from, int& to) const;

    rc_ptr<Territory> Pick_Territory();
    void Handle_Click(Point2D const& point, bool& chosen);
    bool Select_Territory_At(Point2D const& point);
    bool Select_Territory(rc_ptr<Territory> const& territory);
    void Update_Hovered_Territory(Point2D const& point);
    void On_Map_Enter();
    void On_Map_Leave();
    void On_Cancel_Enter();
    void On_Cancel_Leave();

    rc_ptr<Campaign> ShownCampaign;
    rc_ptr<Conflict> SelectedConflict;
    QMVoices Announcer;
    int WinningThreshold = DEFAULT_WINNING;
    int LosingThreshold = DEFAULT_LOSING;
    int MegaWinningThreshold = DEFAULT_MEGA_WINNING;
    int MegaLosingThreshold = DEFAULT_MEGA_LOSING;
    bool Breakout = false;
    Point2D LastMouse = {-1, -1};
    int HoverZone = -1;
    rc_ptr<Map> CampaignMap;
    int HoveredIndex = -1;
    rc_ptr<Territory> SelectedTerritory;
    ConvertClass* TargetDrawer = nullptr;
    MSAnimEntry* ZoomingTargetEntry = nullptr;
    MSAnimEntry* TargetEntry = nullptr;
    int TargetDividingFrame = DEFAULT_DIVIDING_FRAME;
    MSBitPrintAnim* TextAnim = nullptr;
    MSBitPrintAnim* TooltipAnim = nullptr;
    MSFont* ScreenFont = nullptr;
    rc_ptr<State> DisplayedState;
    Wstring ThemeName;
    DynamicVectorClass<MSSfxEntry*> ScreenSounds;
    unsigned short SavedTextColor = 0;

private:
    int Side() const;
    void Replace_Text(MSBitPrintAnim*& anim, TRect<int> const& rect, WideWstring const& text, bool centre);
};

} // namespace Ventralis

// The online service's pass of a waiting screen; the service is not part of this system.
void NXL_Wait_Callback();
