// Tooltip labels of the controls of opened dialogs, the label's text, the two buttons whose label
// follows their result, and the tip-text request a dialog answers.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ownerdraw/tooltip.h"
#include "tests/engine/ownerdraw/dialog_opening.h"

namespace ownerdraw_test {
namespace {

std::string Label(HWND dialog, int control) {
    char const* const label = OwnerDraw::Control_Tooltip_Label(dialog, GetDlgItem(dialog, control));
    return label != nullptr ? label : "<none>";
}

using Labelling = Opening;

// Control 1670 has a row of its own, which wins over the shared label; 1000 and 30000 stand for
// the rest. Ids 0 and -1 are the exceptions that get no label at all.
TEST_F(Labelling, EveryOtherControlOfTheFactionDialogSharesOneLabel) {
    HWND const dialog = Open_Statics(293, {1670, 1000, 30000, 0});
    EXPECT_EQ(Label(dialog, 1670), "NXL:VNSFactionBack");
    EXPECT_EQ(Label(dialog, 1000), "VNS:FactionSelectToolTip");
    EXPECT_EQ(Label(dialog, 30000), "VNS:FactionSelectToolTip");
    EXPECT_EQ(Label(dialog, 0), "<none>");
    // For a child window the menu argument carries the control id, here -1. The handle is passed
    // on directly, so the check does not depend on finding the control by that id.
    HWND const minus = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 5, 5, dialog,
                                       reinterpret_cast<HMENU>(intptr_t(-1)), nullptr, nullptr);
    EXPECT_EQ(OwnerDraw::Control_Tooltip_Label(dialog, minus), nullptr);
}

// Each Set_Control_Result changes what the next lookup returns: for 1737, 3 gives the LeaveEx
// label, 4 the Empty one and 2 the plain Leave one.
TEST_F(Labelling, TheLeaveButtonsLabelFollowsItsResult) {
    HWND const dialog = Open_Statics(182, {1737, 1810, 1670});
    HWND const leave = GetDlgItem(dialog, 1737);
    OwnerDraw::Set_Control_Result(leave, 3);
    EXPECT_EQ(Label(dialog, 1737), "STT:ConfirmExitButtonLeaveEx");
    // Looking up the label reads the result without using it up.
    EXPECT_EQ(OwnerDraw::Get_Control_Result(leave), 3);
    OwnerDraw::Set_Control_Result(leave, 4);
    EXPECT_EQ(Label(dialog, 1737), "STT:Empty");
    OwnerDraw::Set_Control_Result(leave, 2);
    EXPECT_EQ(Label(dialog, 1737), "STT:ConfirmExitButtonLeave");
    OwnerDraw::Set_Control_Result(GetDlgItem(dialog, 1810), 5);
    EXPECT_EQ(Label(dialog, 1810), "STT:ConfirmExitButtonRestart");
    // No result was set on 1670, and it has its label all the same.
    EXPECT_EQ(Label(dialog, 1670), "STT:ConfirmExitButtonResume");
    // The text is the string table's.
    OwnerDraw::Set_Control_Result(leave, 3);
    EXPECT_EQ(std::u16string(OwnerDraw::Control_Tooltip(dialog, leave).get()),
              u"STT:ConfirmExitButtonLeaveEx");
}

TEST_F(Labelling, DialogsSharingRowsAndNeighboursDiffering) {
    // One list serves both groups of dialogs, so it also holds ids that have no label in some of
    // them, such as 1005 in the first three.
    std::initializer_list<int> const ids = {1, 2, 1509, 1575, 1576, 1643, 1803, 1836, 1005, 1416, 1474, 1901};
    for (unsigned id : {230u, 243u, 244u}) {
        HWND const dialog = Open_Statics(id, ids);
        EXPECT_EQ(Label(dialog, 1), "STT:NXLNewNickOk") << id;
        EXPECT_EQ(Label(dialog, 1803), "STT:NXLNewNickSellInfo") << id;
        EXPECT_EQ(Label(dialog, 1836), "STT:NXLNewNickPassword") << id;
        EXPECT_EQ(Label(dialog, 1005), "<none>") << id;
    }
    HWND const host = Open_Statics(188, ids);
    HWND const new_game = Open_Statics(194, ids);
    EXPECT_EQ(Label(host, 2), "STT:HostButtonBack");
    EXPECT_EQ(Label(new_game, 2), "STT:NXLNewGameCancel");
    for (int control : ids) {
        // Control 2 is where the two dialogs differ, as checked just above.
        if (control == 2) continue;
        EXPECT_EQ(Label(host, control), Label(new_game, control)) << control;
    }
    EXPECT_EQ(Label(host, 1416), "STT:HostButtonGo");
    // The base edition has no emote button, page button or team boxes in the setup dialogs.
    EXPECT_EQ(Label(host, 1005), QM ? "STT:EmoteButton" : "<none>");
    EXPECT_EQ(Label(host, 1474), QM ? "STT:NXLPageButton" : "<none>");
    EXPECT_EQ(Label(host, 1901), QM ? "STT:HostComboTeam" : "<none>");
}

TEST_F(Labelling, EditionRowsDiffer) {
    HWND const campaign = Open_Statics(148, {1770, 1772});
    EXPECT_EQ(Label(campaign, 1770), QM ? "STT:AlliedCampaignIcon" : "STT:CampaignAnimAllied");
    EXPECT_EQ(Label(campaign, 1772), QM ? "STT:SovietCampaignIcon" : "STT:CampaignAnimSoviet");
    // The editions label different controls of this dialog: 1050 has a label only without QM, 1921
    // and 1296 only with it.
    HWND const score = Open_Statics(3014, {1050, 1921, 1296});
    EXPECT_EQ(Label(score, 1050), QM ? "<none>" : "STT:MPScoreLabelKills");
    EXPECT_EQ(Label(score, 1921), QM ? "STT:MPScoreLabelPlayer" : "<none>");
    EXPECT_EQ(Label(score, 1296), QM ? "STT:HostComboCountry" : "<none>");
    HWND const main_menu = Open_Statics(226, {1006});
    EXPECT_EQ(Label(main_menu, 1006), QM ? "STT:MainButtonExitGamemd" : "STT:MainButtonExitGame");
}

TEST_F(Labelling, AControlOfADialogWithoutARecordHasNoLabel) {
    tv2test::TemplateLayout layout;
    layout.style = WS_VISIBLE;
    layout.items = {Item(1670, 0x82, "", CHILD)};
    // The same dialog and control ids had a label in the faction test, so the null below comes
    // from the dialog's missing record and not from a missing row.
    resources.dialogs[293] = tv2test::write_template(layout);
    HWND const dialog = Open_Plain(293);
    HWND const control = GetDlgItem(dialog, 1670);
    // The control has a record of its own, its dialog none.
    OwnerDraw::InitializeCtrl(control, 0);
    EXPECT_EQ(OwnerDraw::Control_Tooltip_Label(dialog, control), nullptr);
    WideWstring const text = OwnerDraw::Control_Tooltip(dialog, control);
    // Unlike the label, the text is never null here: without a label it is an empty string, whose
    // pointer can still be read.
    ASSERT_NE(text.get(), nullptr);
    EXPECT_EQ(text.length(), 0u);
    // A window without a record reports -1 as its result.
    EXPECT_EQ(OwnerDraw::Get_Control_Result(dialog), -1);
}

TEST_F(Labelling, ADialogAnswersTheTipRequest) {
    HWND const dialog = Open_Statics(900, {5});
    HWND const control = GetDlgItem(dialog, 5);
    // Until the dialog answers the request, the text is empty.
    EXPECT_EQ(OwnerDraw::Get_Control_Tip_Text(dialog, control).length(), 0u);
    AnswerTips = true;
    // The answer spells the item number it was asked for: a request for the whole control carries
    // -1, one for an item carries that item's number, here 7.
    EXPECT_EQ(std::u16string(OwnerDraw::Get_Control_Tip_Text(dialog, control).get()), u"tip -1");
    EXPECT_EQ(std::u16string(OwnerDraw::Get_Item_Tip_Text(dialog, control, 7).get()), u"tip 7");
}

} // namespace
} // namespace ownerdraw_test
