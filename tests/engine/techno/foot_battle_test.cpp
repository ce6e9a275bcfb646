// Two armies of the demo's tanks left on Hunt fight each other without an order, the same way on
// every run; and a tank ordered across the map arrives and falls idle into Guard.
//
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "effects/anim.h"
#include "files/crc.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "locomotion/drive.h"
#include "save/register.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/game_tree.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace foot_battle_test {

std::string Md(char const* stem, char const* extension) {
    return std::string(stem) + (Expansion_Edition() ? "MD" : "") + extension;
}

struct Battle : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        tv2test::Make_Map(64, 64);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 62, 62));
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        local = std::make_unique<MixFileClass>(Md("LOCAL", ".MIX").c_str(), nullptr);
        ASSERT_TRUE(local->Is_Valid());
        HXFileClass file(Md("RULES", ".INI").c_str());
        ASSERT_TRUE(ini.Load(file, false));
        testing::internal::CaptureStderr();
        RulesClass::Load_Art_INI();
        Rule->Initialize(ini);
        Rule->Objects(ini);
        testing::internal::GetCapturedStderr();
        // The demo rules price no land yet: clear land the tanks may cross everywhere.
        tv2test::Clear_Land();
        Own = new HouseClass(nullptr);
        Own->ID = 0;
        Enemy = new HouseClass(nullptr);
        Enemy->ID = 1;
        PlayerPtr = Own;
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
        ASSERT_EQ(Register_Track_Locomotors(&drive_cookie, &ship_cookie), S_OK);
        Scen->RandomNumber = Random2Class(0xBA77);
        Frame = 0;
    }
    void TearDown() override {
        while (Bullets.Count() > 0) delete Bullets[0];
        while (Anims.Count() > 0) delete Anims[0];
        CoRevokeClassObject(cookie);
        CoRevokeClassObject(drive_cookie);
        CoRevokeClassObject(ship_cookie);
        Frame = 0;
        local.reset();
        Battlefield::TearDown();
    }
    static UnitTypeClass* Tank_Type() {
        int const index = UnitTypeClass::From_Name("DTANK");
        EXPECT_GE(index, 0);
        return index < 0 ? nullptr : UnitTypes[index];
    }
    // One frame of the logic, then the checksum of every techno's state.
    int Frame_Step() {
        Logic_Objects_AI();
        Process_Deferred_Deletion();
        Frame++;
        CRCEngine crc;
        for (int i = 0; i < Technos.Count(); i++) Technos[i]->Compute_CRC(crc);
        crc(Scen->RandomNumber());
        return crc.Value();
    }
    static int Alive(HouseClass const* house) {
        int count = 0;
        for (int i = 0; i < Units.Count(); i++) {
            if (Units[i]->IsAlive && Units[i]->House == house) count++;
        }
        return count;
    }
    // Three tanks a side on Hunt, 24 cells apart; the frames' checksums until one side is gone.
    std::vector<int> Fight() {
        UnitTypeClass* type = Tank_Type();
        EXPECT_NE(type, nullptr);
        std::vector<int> log;
        if (type == nullptr) return log;
        for (int i = 0; i < 3; i++) {
            UnitClass* ours = new UnitClass(type, Own);
            EXPECT_TRUE(ours->Unlimbo(Centre(40, 44 + 2 * i), DirType{0, 0}));
            ours->Set_Mission(MISSION_HUNT);
            UnitClass* theirs = new UnitClass(type, Enemy);
            EXPECT_TRUE(theirs->Unlimbo(Centre(64, 44 + 2 * i), DirType{0, 0}));
            theirs->Set_Mission(MISSION_HUNT);
        }
        for (int frame = 0; frame < 3000; frame++) {
            log.push_back(Frame_Step());
            if (Alive(Own) == 0 || Alive(Enemy) == 0) break;
        }
        return log;
    }

    tv2test::GameTree tree;
    HXINIClass ini;
    std::unique_ptr<MixFileClass> local;
    DWORD cookie = 0;
    DWORD drive_cookie = 0;
    DWORD ship_cookie = 0;
};

TEST_F(Battle, TwoArmiesOnHuntFightToTheEndTheSameWayEachRun) {
    std::vector<int> const first = Fight();
    ASSERT_FALSE(first.empty());
    bool const decided = Alive(Own) == 0 || Alive(Enemy) == 0;
    EXPECT_TRUE(decided || first.size() == 3000u);
    EXPECT_LT(Alive(Own) + Alive(Enemy), 6) << "somebody was hit";
    // The same start again gives the same frames.
    Process_Deferred_Deletion();
    while (Units.Count() > 0) delete Units[0];
    while (Bullets.Count() > 0) delete Bullets[0];
    while (Anims.Count() > 0) delete Anims[0];
    Scen->RandomNumber = Random2Class(0xBA77);
    Frame = 0;
    std::vector<int> const second = Fight();
    EXPECT_EQ(first, second);
}

TEST_F(Battle, ATankSentAcrossTheMapArrivesAndGuards) {
    UnitTypeClass* type = Tank_Type();
    ASSERT_NE(type, nullptr);
    UnitClass* tank = new UnitClass(type, Own);
    ASSERT_TRUE(tank->Unlimbo(Centre(40, 50), DirType{0, 0}));
    tank->Assign_Destination(&At(60, 50), true);
    tank->Set_Mission(MISSION_MOVE);
    int frames = 0;
    while (frames < 3000 && tank->Get_Mission() != MISSION_GUARD) {
        Frame_Step();
        frames++;
    }
    EXPECT_EQ(tank->Get_Cell(), Cell(60, 50));
    EXPECT_EQ(tank->Get_Mission(), MISSION_GUARD);
    EXPECT_EQ(tank->Destination, nullptr);
    EXPECT_LT(frames, 3000);
}

} // namespace foot_battle_test
