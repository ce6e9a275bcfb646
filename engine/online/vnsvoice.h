// The territory campaign's announcer: numbered voice lines per side, situation and outcome, read
// from the campaign's INI file, picked at random and played one after another.
#pragma once

#include "foundation/timer.h"
#include "foundation/vector.h"
#include "foundation/wstring.h"
#include "screens/msanim.h"

// Holds one faction's voice numbers by category and outcome, and a queue of file names made from
// them. Init has to fill the lists before anything can be picked. Queue then drops the waiting
// names not marked to keep, picks at random from a list and appends the result; Advance, called
// again and again, starts the next name once the delay is over and nothing is speaking. Anim makes
// those calls from a screen's animation engine. Names, KeptCount and Idle describe the queue
// together and must change together. Voices gives the same behaviour under other method names and
// adds no data.
class INIClass;

namespace Ventralis {

typedef DynamicVectorClass<unsigned int> VoiceList;

// Empties the list and fills it from comma-separated decimal numbers; empty pieces are skipped.
void Parse_Index_List(char const* text, VoiceList& list);
bool VNS_Make_Sound_Filename(int faction, unsigned int number, Wstring& name);
bool VNS_Random_Pick_Sound_Filename(int faction, VoiceList const& list, Wstring& name);

class QMVoices {
public:
    // The first three size the arrays below and the name tables in the source file, so a new
    // category needs its name there too. QUEUE_LIMIT caps Names, the playing line included.
    enum { CATEGORIES = 6, OUTCOMES = 3, STANDALONES = 2, QUEUE_LIMIT = 64 };

    // One situation's lists, one pair for each outcome. The faction is passed in rather than
    // stored, and it has to be the same for reading and picking: it selects the INI keys first and
    // the file name prefix later.
    class Category {
    public:
        void Read(INIClass& ini, char const* section, int faction);
        void Read_Voiceover(INIClass& ini, char const* section, int faction, int outcome,
                            char const* outcome_name);
        bool Pick_Standard_Sound(int faction, int outcome, Wstring& name) const;
        bool Pick_Emphasis_Sound(int faction, int outcome, Wstring& name) const;
        // The base edition's names.
        void Load(INIClass& ini, char const* section, int faction) { Read(ini, section, faction); }
        void Load(INIClass& ini, char const* section, int faction, int outcome, char const* outcome_name) {
            Read_Voiceover(ini, section, faction, outcome, outcome_name);
        }
        bool Pick(int faction, int outcome, Wstring& name) const {
            return Pick_Standard_Sound(faction, outcome, name);
        }
        bool Pick_Emphasis(int faction, int outcome, Wstring& name) const {
            return Pick_Emphasis_Sound(faction, outcome, name);
        }

        // Part of every INI key this category reads; the QMVoices constructor sets it.
        Wstring Name;
        VoiceList Standard[OUTCOMES];
        VoiceList Emphasis[OUTCOMES];
    };
    typedef Category Group;

    // Drives the queue every frame of a screen's animation engine; draws nothing.
    class Anim : public MSAnim {
    public:
        explicit Anim(QMVoices& voices) : Voices(voices) {}
        void Set_Active(bool active) override;
        bool Advance(Surface* surface, TRect<int>& changed) override;
        void Redraw(Surface* surface, TRect<int> const* area) override;
        TRect<int> Get_Rect() const override { return TRect<int>(); }
        bool Has_Finished() const override;
        void Restore(TRect<int>& area) override;

        // Only a reference, so the announcer must outlive every animation made from it.
        QMVoices& Voices;
    };

    explicit QMVoices(int faction);
    ~QMVoices();
    // A copy would share the one speech output: its destructor runs Cleanup, which stops the
    // speech whenever names are queued.
    QMVoices(QMVoices const&) = delete;
    QMVoices& operator=(QMVoices const&) = delete;

    void Init(INIClass& ini, char const* section);
    void Init_Standalone(INIClass& ini, char const* section, int row, char const* name);
    bool Pick_Standard_Voice(int category, int outcome, Wstring& name) const;
    bool Pick_Emphasis_Voice(int category, int outcome, Wstring& name) const;
    bool Pick_Standalone_Voice(int row, Wstring& name) const;
    // With keep set, the names survive the Discard that starts the next request; without it they
    // give way to that request. The delay holds back the first line only, and is ignored while
    // something is speaking.
    void Queue(int category, int outcome, bool emphasis, bool keep, int delay);
    void Queue(int row, bool keep, int delay);
    void Discard();
    void Advance();
    void Cleanup();
    // True while any speech runs, not only a line from this queue.
    bool Playing() const;
    // A new animation the caller owns.
    MSAnim* Create_Anim() { return new Anim(*this); }

    int Faction;
    Category Categories[CATEGORIES];
    VoiceList Standalone[STANDALONES];
    CDTimerClass<SystemTimerClass> DelayTimer;
    // True when Names[0] has not been started yet, false once it has had its turn. Advance uses it
    // to decide whether the front name is to be removed before the next one starts.
    bool Idle = true;
    // How many names at the front of Names outlast Discard. Advance lowers it as each kept line
    // ends.
    int KeptCount = 0;
    // The queued file names, the playing one first; named apart from the member functions Queue.
    DynamicVectorClass<Wstring> Names;

private:
    void Start_Delay(int delay);
    void Append(Wstring const& name, bool keep);
};

// The base edition's names of the same class.
class Voices : public QMVoices {
public:
    explicit Voices(int faction) : QMVoices(faction) {}
    void Load(INIClass& ini, char const* section) { Init(ini, section); }
    void Load_List(INIClass& ini, char const* section, int row, char const* name) {
        Init_Standalone(ini, section, row, name);
    }
    void Parse_List(char const* text, VoiceList& list) { Parse_Index_List(text, list); }
    bool Pick(int category, int outcome, Wstring& name) const {
        return Pick_Standard_Voice(category, outcome, name);
    }
    // Picks from a list the caller holds, such as one filled by Parse_List; only the faction comes
    // from this object.
    bool Pick(VoiceList const& list, Wstring& name) const {
        return VNS_Random_Pick_Sound_Filename(Faction, list, name);
    }
    bool Pick_Emphasis(int category, int outcome, Wstring& name) const {
        return Pick_Emphasis_Voice(category, outcome, name);
    }
    bool Pick_List(int row, Wstring& name) const { return Pick_Standalone_Voice(row, name); }
    bool Make_Name(unsigned int number, Wstring& name) const {
        return VNS_Make_Sound_Filename(Faction, number, name);
    }
    void Say(int category, int outcome, bool emphasis, bool keep, int delay) {
        Queue(category, outcome, emphasis, keep, delay);
    }
    void Say_List(int row, bool keep, int delay) { Queue(row, keep, delay); }
    void Trim() { Discard(); }
    void Update() { Advance(); }
    void Stop() { Cleanup(); }
    // QMVoices::Playing calls the free function of this name, not this method: lookup inside the
    // base class does not see members of a derived one, so the two do not call each other in a
    // circle.
    bool Is_Speaking() const { return Playing(); }
};

} // namespace Ventralis
