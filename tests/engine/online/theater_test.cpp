// The territory campaign's theater menu: the side's menu of the edition's menu file, and only its
// answers 1 to 3 taken; the graphic menu and its presentation answer from the suite.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "gadgets/graphmenu.h"
#include "online/vnsentry.h"

namespace {

// While this is false both wrappers pass straight on to the real functions, so other tests in the
// program are unaffected.
bool TheaterMenuScripted = false;
bool TheaterMenuMissing = false;
int TheaterMenuAnswer = 0;
std::vector<std::string> TheaterMenusAsked;

} // namespace

extern "C" GraphicMenu* __real__Z15Do_Graphic_MenuRK7WstringS1_(Wstring const&, Wstring const&);
// The linker's wrap option sends calls of Do_Graphic_Menu here; the mangled names must match the
// real signatures exactly.
extern "C" GraphicMenu* __wrap__Z15Do_Graphic_MenuRK7WstringS1_(Wstring const& file, Wstring const& section) {
    if (!TheaterMenuScripted) return __real__Z15Do_Graphic_MenuRK7WstringS1_(file, section);
    TheaterMenusAsked.push_back(std::string(file.text()) + " " + section.text());
    return TheaterMenuMissing ? nullptr : new GraphicMenu;
}
extern "C" int __real__ZN11GraphicMenu12PresentationEv(GraphicMenu*);
extern "C" int __wrap__ZN11GraphicMenu12PresentationEv(GraphicMenu* menu) {
    if (!TheaterMenuScripted) return __real__ZN11GraphicMenu12PresentationEv(menu);
    return TheaterMenuAnswer;
}

TEST(TheaterMenu, OnlyTheFirstThreeAnswersAreATheater) {
    TheaterMenuScripted = true;
    struct Case {
        int answer, theater;
    };
    Case const cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 0}, {0, 0}, {-1, 0}};
    for (Case const& c : cases) {
        TheaterMenuAnswer = c.answer;
        EXPECT_EQ(VNS_Theater_Choice_Menu(3), c.theater) << c.answer;
    }
    TheaterMenuMissing = true;
    // 2 would be a valid theater, so the 0 expected next can come only from the missing menu.
    TheaterMenuAnswer = 2;
    EXPECT_EQ(VNS_Theater_Choice_Menu(3), 0);
    TheaterMenuMissing = false;
    // Switched off before the assertion below, which would leave the test early if it failed.
    TheaterMenuScripted = false;
#if TV2_EDITION_QM
    std::string const expected = "VNSChoiceMD.ini TheaterChoiceSOVMenu";
#else
    std::string const expected = "VNSChoice.ini TheaterChoiceSOVMenu";
#endif
    // Six cases and the call with the missing menu, which is noted before null is returned.
    ASSERT_EQ(TheaterMenusAsked.size(), 7u);
    for (std::string const& asked : TheaterMenusAsked) EXPECT_EQ(asked, expected);
}
