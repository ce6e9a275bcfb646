// Named script points over a view scrolled to (-500, 200) in a tactical rectangle of (0, 16, 472,
// 464): cells, the view's bounds, the forms whose owners are not built yet, and the number reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/tactical.h"
#include "foundation/point.h"
#include "harness/resolve.h"
#include "houses/house.h"
#include "tests/fixtures/test_feet.h"
#include "units/unittype.h"
#include "winport/core/run_progress.h"

namespace {

struct Resolve : ::testing::Test {
    void SetUp() override {
        saved_rect = TacticalRect;
        TacticalRect = TRect<int>(0, 16, 472, 464);
        saved_dimensions = TacticalDimensions;
        TacticalDimensions = TRect<int>(0, 0, 472, 464);
        view = new Tactical;
        TacticalMap = view;
        view->TacticalPos = Point2D{-500, 200};
        own = new HouseClass(nullptr);
        own->PlayerControl = true;
        PlayerPtr = own;
    }
    void TearDown() override {
        PlayerPtr = nullptr;
        delete own;
        TacticalMap = nullptr;
        delete view;
        TacticalRect = saved_rect;
        TacticalDimensions = saved_dimensions;
    }
    // The resolver as the port calls it, and what it logged.
    bool resolve(char const* name, int* x, int* y, std::string* log) {
        RB_Install_Resolver();
        testing::internal::CaptureStderr();
        bool const found = tv2port_resolve_point(name, x, y);
        // Only the resolver's own lines: the stand-ins' first-use lines are not its answer.
        std::string const all = testing::internal::GetCapturedStderr();
        log->clear();
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\n', at);
            end = end == std::string::npos ? all.size() : end + 1;
            if (all.compare(at, 8, "standin:") != 0) log->append(all, at, end - at);
            at = end;
        }
        return found;
    }

    TRect<int> saved_rect, saved_dimensions;
    Tactical* view = nullptr;
    HouseClass* own = nullptr;
};

TEST_F(Resolve, ACellIsItsCentresViewPixelPlusTheViewOrigin) {
    // Cell (10, 20): centre (2688, 5248), map pixel (-300, 465), view pixel (200, 265).
    for (char const* name : {"=10,20", "=10+20"}) {
        int x = 0, y = 0;
        std::string log;
        ASSERT_TRUE(resolve(name, &x, &y, &log)) << name;
        EXPECT_EQ(x, 200) << name;
        EXPECT_EQ(y, 281) << name;
        EXPECT_EQ(log, "");
    }
}

TEST_F(Resolve, ACellOutsideTheViewIsNotClicked) {
    int x = 7, y = 7;
    std::string log;
    EXPECT_FALSE(resolve("=-3,5", &x, &y, &log));
    EXPECT_EQ(log, "step: @=-3,5 is at 260,-155, outside the tactical view (472x464): not clicked\n");
}

TEST_F(Resolve, WithoutThePlayerOrTheViewNothingResolvesSilently) {
    PlayerPtr = nullptr;
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("=10,20", &x, &y, &log));
    EXPECT_EQ(log, "");
}

TEST_F(Resolve, FormsOfTheBarAndThePlan) {
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("tab=7", &x, &y, &log)); // base: on to the type form, which finds no TAB=7
    EXPECT_EQ(log, "");
    EXPECT_FALSE(resolve("cmd=Beacon", &x, &y, &log));
#if TV2_EDITION_QM
    EXPECT_EQ(log, "");
    EXPECT_FALSE(resolve("node=0", &x, &y, &log));
    EXPECT_EQ(log, "input-script: no planned node 0 (0 planned)\n");
    EXPECT_FALSE(resolve("unit=DTANK", &x, &y, &log));
    EXPECT_EQ(log, "input-script: no unit of type DTANK of the player's on the view\n");
#else
    EXPECT_EQ(log, "input-script: no command bar button for cmd=Beacon (slot -1)\n");
#endif
    EXPECT_FALSE(resolve("thumb", &x, &y, &log));
    EXPECT_EQ(log, "input-script: the bar's open thumb is not a button now\n");
}

TEST_F(Resolve, AnIdentifierNoObjectHas) {
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("^999", &x, &y, &log));
#if TV2_EDITION_QM
    EXPECT_NE(
        log.find("step: @^999: no techno has that ID (technos 0; nearest IDs 0 and -1; last unique ID "),
        std::string::npos)
        << log;
#else
    EXPECT_EQ(log, "");
#endif
}

// A unit of a named type at a coordinate, owned by a house: all the type forms read.
class Piece : public tv2test::TestFoot {
public:
    Piece(HouseClass* house, ObjectTypeClass const* type, Coord const& at) : TestFoot(house), Type(type) {
        Location = at;
        IsInLimbo = false;
        IsAlive = true;
    }
    ObjectTypeClass const* Class_Of() const override { return Type; }
    ObjectTypeClass const* Type;
};

// Cell centres: (10, 20) shows at (200, 281) and (11, 18) at (290, 266) (map pixel (-210, 450)).
Coord const FIRST{10 * 256 + 128, 20 * 256 + 128, 0};
Coord const SECOND{11 * 256 + 128, 18 * 256 + 128, 0};

struct TypeForms : Resolve {
    void SetUp() override {
        Resolve::SetUp();
        tank = new UnitTypeClass("DTANK");
        ally = new HouseClass(nullptr);
        ally->PlayerControl = true;
        enemy = new HouseClass(nullptr);
        enemy->PlayerControl = false;
    }
    void TearDown() override {
        for (Piece* piece : pieces) delete piece;
        delete enemy;
        delete ally;
        delete tank;
        Resolve::TearDown();
    }
    Piece* add(HouseClass* house, Coord const& at) {
        pieces.push_back(new Piece(house, tank, at));
        return pieces.back();
    }
    void expect(char const* name, int want_x, int want_y) {
        int x = 0, y = 0;
        std::string log;
        ASSERT_TRUE(resolve(name, &x, &y, &log)) << name << ": " << log;
        EXPECT_EQ(x, want_x) << name;
        EXPECT_EQ(y, want_y) << name;
    }

    UnitTypeClass* tank = nullptr;
    HouseClass* ally = nullptr;
    HouseClass* enemy = nullptr;
    std::vector<Piece*> pieces;
};

TEST_F(TypeForms, ThePlayersOwnThenAnotherPlayersByCount) {
    add(enemy, SECOND);
    add(own, FIRST);
    expect("DTANK", 200, 281);
    expect("dtank", 200, 281);
    // The player has one: the second is the other player-controlled house's.
    add(ally, SECOND);
    expect("DTANK:1", 290, 266);
    add(own, SECOND);
    expect("DTANK:1", 290, 266);
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("DTANK:3", &x, &y, &log)) << "three of them, none an enemy's, are counted";
}

TEST_F(TypeForms, TheEnemysNearestTheListsEndAndAnOffsetInCells) {
    add(own, SECOND);
    add(enemy, FIRST);
    add(enemy, SECOND);
    add(ally, FIRST);
    expect("!DTANK", 290, 266);
    pieces[0]->Location = FIRST;
    expect("DTANK+1,-2", 290, 266);
    expect("DTANK-0,0", 200, 281);
}

TEST_F(TypeForms, OutsideTheViewTheLogNamesTheForm) {
    add(enemy, Coord{-3 * 256 + 128, 5 * 256 + 128, 0});
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("!DTANK", &x, &y, &log));
#if TV2_EDITION_QM
    EXPECT_EQ(log, "step: @DTANK is at 260,-155, outside the tactical view (472x464): not clicked\n");
#else
    EXPECT_EQ(log, "step: @!DTANK is at 260,-155, outside the tactical view (472x464): not clicked\n");
#endif
}

TEST_F(TypeForms, AnIdentifierInViewIsWhereTheLastPictureDrewIt) {
    Piece* piece = add(own, FIRST);
    view->SelectableObjects[0] = SelectableObjectStruct{piece, Point2D{-300, 465}};
    view->SelectableCount = 1;
    std::string const name = "^" + std::to_string(piece->ID);
    expect(name.c_str(), 200, 281);
    view->SelectableObjects[0].Position = Point2D{-600, 465};
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve(name.c_str(), &x, &y, &log)) << "drawn left of the view";
    view->SelectableCount = 0;
}

TEST(ResolveReadInt, SignsDigitsAndWrapping) {
    struct Case {
        char const* text;
        int value;
        size_t used;
    } const cases[] = {
        {"12,3", 12, 2},
        {"-7x", -7, 2},
        {"+5", 5, 2},
        {"-", 0, 1},
        {"x", 0, 0},
        {"4294967297", 1, 10},
        {"-2147483648", int(0x80000000u), 11},
    };
    for (Case const& c : cases) {
        char const* cursor = c.text;
        EXPECT_EQ(RB_Read_Int(cursor), c.value) << c.text;
        EXPECT_EQ(size_t(cursor - c.text), c.used) << c.text;
    }
}

} // namespace
