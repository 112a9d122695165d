/*
 * Checks a masked date-time edit: how a format becomes a mask with element positions, how typed
 * text becomes a value, and how keys, the wheel and the drop-down calendar change it. Expected
 * results depend on the fixture's fixed clock and British locale, since missing parts are filled
 * from today. Typing changes the text first; the bound field is written when the focus leaves, and
 * time parts that the format does not show are kept from the old value. Tests needing a stored
 * date call store(), which posts it.
 */
#include "gridlib/editors/dbdatetimeedit.h"

#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/editors/popupdatetimecalendar.h"
#include "platform/db/dataset.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/windowing/clipbrd.h"
#include "tests/gridlib/editors/pickerfixture.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {

// A British locale (day-month-year, four-digit years), the clock at 15 June
// 2024 10:30, and one record with a date-time STAMP.
class DBDateTimeEditEhTest : public PickerFixture {
protected:
  DBDateTimeEditEhTest() : PickerFixture(MemoryClipboard) {}
  void SetUp() override {
    PickerFixture::SetUp();
    // The base fixture's Picker is hidden before edit() shows the form, so that only the controls
    // made here take part.
    Picker->SetVisible(false);
    DataSet.FieldDefs()->Add("STAMP", ftDateTime);
    DataSet.AppendRow({Variant(Null())});
    Source.SetDataSet(&DataSet);
    DataSet.Open();
    Ok = make<TButton>(Bounds(300, 250, 75, 25));
  }
  void TearDown() override {
    Form->Free();
    PickerFixture::TearDown();
  }
  TDBDateTimeEditEh* edit(bool Bound = false) {
    auto* E = make<TDBDateTimeEditEh>(Bounds(10, 10, 150, 21));
    if (Bound) {
      E->SetDataSource(&Source);
      E->SetDataField("STAMP");
    }
    // The form has to be visible before the edit can take the focus. Tests can therefore type
    // right after edit() returns.
    Form->Show();
    E->SetFocus();
    return E;
  }
  TField* stamp() { return DataSet.FieldByName("STAMP"); }
  void store(TDateTime V) {
    DataSet.Edit();
    stamp()->SetAsDateTime(V);
    DataSet.Post();
  }
  TDateTime at(Word Y, Word M, Word D, Word H = 0, Word N = 0, Word S = 0) { return EncodeDateTime(Y, M, D, H, N, S, 0); }
  // DateTimeToStr leaves out a time of midnight, so "05/06/2024" in an expectation also says that
  // the value has no time of day. Milliseconds are not shown and need a check of their own.
  String shown(const Variant& V) { return VarIsNull(V) ? String("Null") : DateTimeToStr(V.AsDateTime()); }
  TPopupDateTimeCalendarFormEh* popup(TDBDateTimeEditEh* E) {
    return static_cast<TPopupDateTimeCalendarFormEh*>(E->GetDropDownCalendar());
  }
  TEditButtonControlEh* button(TDBDateTimeEditEh* E) { return E->GetEditButtonControlByEditButton(E->EditButton()); }
  TPoint centre(TControl* C) { return TPoint{C->Width() / 2, C->Height() / 2}; }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TButton* Ok = nullptr;
};

TEST_F(DBDateTimeEditEhTest, KindsAndFormatsGiveTheMaskTheDisplayFormatAndTheElements) {
  auto* E = edit();
  EXPECT_EQ(E->Kind(), dtkDateEh);
  EXPECT_EQ(E->EditFormat(), "DD/MM/YYYY");
  EXPECT_EQ(E->EditMask(), "!99/99/9999;1; ");
  E->SetKind(dtkDateTimeEh);
  EXPECT_EQ(E->EditFormat(), "DD/MM/YYYY HH:NN:SS");
  E->SetKind(dtkTimeEh);
  EXPECT_EQ(E->EditMask(), "!99:99:99;1; ");
  E->SetEditFormat("DD.MM.YY HH:NN");
  // Giving a format by hand switches the kind to custom. In the display format the separators are
  // quoted, so that they appear as written and are not replaced by the locale's own.
  EXPECT_EQ(E->Kind(), dtkCustomEh);
  EXPECT_EQ(E->EditMask(), "!99.99.99 99:99;1; ");
  EXPECT_EQ(E->DateTimeFormat(), "DD'.'MM'.'YY' 'HH:NN");
  struct Expected {
    const TElementMaskPosEh& E;
    Integer Pos, Length;
  };
  // Positions count from 1 in the text: in "DD.MM.YY HH:NN" the hour follows eight date characters
  // and a space, which makes it 10. An element missing from the format has position -1.
  const TDateTimeElementsMaskPosEh& P = E->DateTimeMaskPos();
  for (const Expected& X : {Expected{P.Day, 1, 2}, Expected{P.Month, 4, 2}, Expected{P.Year, 7, 2},
                            Expected{P.Hour, 10, 2}, Expected{P.Min, 13, 2}}) {
    EXPECT_TRUE(X.E.Present);
    EXPECT_EQ(X.E.Pos, X.Pos);
    EXPECT_EQ(X.E.Length, X.Length);
  }
  EXPECT_FALSE(P.Sec.Present);
  EXPECT_EQ(P.Sec.Pos, -1);
  // mask characters are escaped; a backslash makes the next one literal
  E->SetEditFormat("YYYY\\A#MM");
  EXPECT_EQ(E->EditMask(), "!9999\\A\\#99;1; ");
  EXPECT_EQ(E->DateTimeMaskPos().Month.Pos, 7);

  useLocale(QStringLiteral("en_US"));
  // Made after the locale change, so that its default format is built from the new one. Only the
  // first six characters are compared, which leaves the form of the year open.
  auto* Us = edit();
  EXPECT_EQ(Us->EditFormat().left(6), "MM/DD/") << "the locale's date order";
}

TEST_F(DBDateTimeEditEhTest, AMalformedFormatRaisesAndChangesNothing) {
  auto* E = edit();
  // The formats fail for a single-letter day, a fifth Y at position 11 and a second day. The
  // checks after each row make sure that a refused format leaves mask, format and kind as they
  // were, so the next row starts from the same state.
  struct Case {
    const char* Format;
    const char* Message;
  } Cases[] = {
      {"D.MM.YYYY", "Invalid datetime format element length: \"D\""},
      {"DD.MM.YYYYY", "Element in EditFormat: \"DD.MM.YYYYY\" is too long. Pos: 11"},
      {"DD.MM.DD", "Duplicating datetime format element: \"D\""},
  };
  for (const Case& C : Cases) {
    EXPECT_RAISES(E->SetEditFormat(C.Format), Exception, C.Message);
    EXPECT_EQ(E->EditMask(), "!99/99/9999;1; ") << C.Format;
    EXPECT_EQ(E->EditFormat(), "DD/MM/YYYY") << C.Format;
    EXPECT_EQ(E->Kind(), dtkDateEh) << C.Format;
  }
}

TEST_F(DBDateTimeEditEhTest, TextIsReadElementByElementWithACenturyWindow) {
  auto* E = edit();
  E->SetEditFormat("DD/MM/YY HH:NN");
  // FillMissing decides what happens to a partly filled or impossible text. Without it "05/  /
  // 10:15" fails and the value stays null; with it June and 2024 come from the clock. It also
  // pulls values into range: 31 February 2024 becomes the 29th, and 27:75 becomes 23:59. A fully
  // blank text succeeds as null, and a time alone gets the zero date, 30/12/1899.
  struct Case {
    const char* Text;
    bool FillMissing;
    bool Ok;
    const char* Value;
  } Cases[] = {
      {"01/02/45 10:15", false, true, "01/02/2045 10:15:00"},
      {"01/02/70 10:15", false, true, "01/02/1970 10:15:00"},
      {"  /  /         ", false, true, "Null"},
      {"31/02/24 10:15", false, false, "Null"},
      {"05/  /   10:15", false, false, "Null"},
      {"05/  /   10:15", true, true, "05/06/2024 10:15:00"},
      {"31/02/24 27:75", true, true, "29/02/2024 23:59:00"},
      {"  /  /   08:05", false, true, "30/12/1899 08:05:00"},
      {"1x/02/24 10:15", false, false, "Null"},
  };
  for (const Case& C : Cases) {
    Variant V = Null();
    EXPECT_EQ(E->TextToValue(C.Text, V, C.FillMissing), C.Ok) << C.Text;
    EXPECT_EQ(shown(V), C.Value) << C.Text;
  }
  // the base value gives what the format lacks, milliseconds included
  E->SetEditFormat("DD/MM/YYYY");
  // V is input and output: TextToValue takes the date from the text and keeps the 07:45:30.500
  // that V already held.
  Variant V = VarFromDateTime(EncodeDateTime(2020, 1, 1, 7, 45, 30, 500));
  ASSERT_TRUE(E->TextToValue("02/03/2021", V, false));
  EXPECT_EQ(MilliSecondOf(V.AsDateTime()), 500);
  EXPECT_EQ(shown(V), "02/03/2021 07:45:30");
}

TEST_F(DBDateTimeEditEhTest, LeavingCompletesAPartlyTypedDateWithToday) {
  auto* E = edit(/*Bound=*/true);
  test::Type("05");
  EXPECT_TRUE(VarIsNull(E->Value())) << "no date while typing";
  // Leaving is what fills the gaps. The typed 05 stays the day, month and year come from the
  // clock's June 2024, and the result goes to the field.
  Ok->SetFocus();
  EXPECT_EQ(E->Text(), "05/06/2024");
  EXPECT_EQ(shown(stamp()->AsVariant()), "05/06/2024");
}

TEST_F(DBDateTimeEditEhTest, ADateOnlyEditKeepsTheFieldsTimeOfDay) {
  store(at(2024, 3, 1, 10, 30));
  auto* E = edit(/*Bound=*/true);
  EXPECT_EQ(E->Text(), "01/03/2024");
  E->SelectAll();
  // Only digits are typed, because the mask supplies the slashes. The text has no time, so the
  // field's 10:30 has to be carried over when the new date is written.
  test::Type("20122023");
  Ok->SetFocus();
  EXPECT_EQ(shown(stamp()->AsVariant()), "20/12/2023 10:30:00");
}

TEST_F(DBDateTimeEditEhTest, ArrowsAndTheWheelStepTheElementUnderTheCaret) {
  auto* E = edit(/*Bound=*/true);
  E->SetKind(dtkDateTimeEh);
  store(at(2024, 1, 31, 10, 0));
  // SetSel takes a start counted from 0 and a length. Up on day 31 wraps to 1 without moving on to
  // February, and the stepped element is selected afterwards.
  E->SetSel(0, 0);
  test::KeyDown(VK_UP);
  EXPECT_EQ(E->Text(), "01/01/2024 10:00:00");
  EXPECT_EQ(E->SelStart(), 0);
  EXPECT_EQ(E->SelLength(), 2);
  // Index 14 is the first minute digit. Stepping down from 00 gives 59, and the hour stays 10, as
  // elements do not carry into each other.
  E->SetSel(14, 0);
  test::KeyDown(VK_DOWN);
  EXPECT_EQ(E->Text(), "01/01/2024 10:59:00");
  EXPECT_EQ(shown(E->Value()), "01/01/2024 10:59:00") << "the value follows the text";
  E->SetSel(2, 0);  // on the separator: the month after it
  test::Wheel(E, {20, 10}, 120);
  EXPECT_EQ(E->Text(), "01/02/2024 10:59:00");
  // Left and Right put the caret at the ends of a selection
  E->SetSel(3, 2);
  test::KeyDown(VK_RIGHT);
  EXPECT_EQ(E->SelStart(), 4);
  EXPECT_EQ(E->SelLength(), 0);
  DataSet.Cancel();
}

// The text after a stepped element and the separator search were cut at 255
// characters.
TEST_F(DBDateTimeEditEhTest, LongTextsAreSteppedAndSearchedWhole) {
  auto* E = edit();
  // These 300 literal characters stand between the day and the month, so what follows the day lies
  // beyond index 255. Stepping the day from 15 to 16 must keep all of it.
  const String Tail(300, u'x');
  E->SetEditFormat("DD" + Tail + "/MM/YYYY");
  E->SetValue(VarFromDateTime(at(2024, 6, 15)));
  const Integer Length = E->Text().size();
  E->SetSel(0, 0);
  test::KeyDown(VK_UP);
  EXPECT_EQ(E->Text().size(), Length);
  EXPECT_EQ(E->Text().right(8), "/06/2024");
  EXPECT_EQ(shown(E->Value()), "16/06/2024");
  E->SetSel(0, 0);
  test::Type("/");
  EXPECT_EQ(E->SelStart(), 6) << "found past 255 characters: the layout's last element";
  EXPECT_EQ(E->SelLength(), 4);
}

TEST_F(DBDateTimeEditEhTest, ASeparatorJumpsToTheNextElementAndAPasteReplacesAll) {
  auto* E = edit();
  E->SetValue(VarFromDateTime(at(2024, 6, 15)));
  E->SetSel(0, 0);
  // A typed separator is a command to move on: the month is selected and the date stays the same.
  test::Type("/");
  EXPECT_EQ(E->SelStart(), 3);
  EXPECT_EQ(E->SelLength(), 2);
  EXPECT_EQ(E->Text(), "15/06/2024");
  // the mask takes the pasted digits; the rest of the text is blanked
  Clipboard()->SetAsText("0101");
  // Only one character is selected, yet the paste replaces the whole text. "0101" fills day and
  // month, and the old 2024 must not remain behind them as the year.
  E->SetSel(0, 1);
  E->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(E->Text(), "01/01/    ");
}

TEST_F(DBDateTimeEditEhTest, AnImpossibleTextRaisesAndChangesNeitherValueNorField) {
  store(at(2024, 3, 1));
  auto* E = edit(/*Bound=*/true);
  // Unlike leaving the edit, setting the text from code does not pull 31 February into range: it
  // raises, and both the edit's value and the field keep 1 March.
  EXPECT_RAISES(E->SetText("31/02/2024"), Exception, "Invalid datetime: \"31/02/2024\"");
  EXPECT_EQ(shown(E->Value()), "01/03/2024");
  EXPECT_EQ(shown(stamp()->AsVariant()), "01/03/2024");
  DataSet.Cancel();
}

TEST_F(DBDateTimeEditEhTest, TheStoredFormKeepsTheFormatOnlyForACustomKind) {
  auto* E = edit();
  E->SetName("Date1");
  // A standard kind is enough to rebuild its format, so the format is not written. For a custom
  // kind it is the other way round: loading the format sets the kind, so Kind can be left out.
  E->SetKind(dtkDateTimeEh);
  String Text = ComponentToTextEh(E);
  EXPECT_TRUE(Text.contains("Kind = dtkDateTimeEh")) << Text.toStdString();
  EXPECT_FALSE(Text.contains("EditFormat")) << Text.toStdString();
  EXPECT_FALSE(Text.contains("EditMask")) << "the mask is the format's, not the control's";
  E->SetEditFormat("YYYY-MM-DD");
  Text = ComponentToTextEh(E);
  E->SetName("Original");
  EXPECT_TRUE(Text.contains("EditFormat = 'YYYY-MM-DD'")) << Text.toStdString();
  EXPECT_FALSE(Text.contains("Kind")) << Text.toStdString();
  auto* Copy = static_cast<TDBDateTimeEditEh*>(TextToComponentEh(Text, Form));
  EXPECT_EQ(Copy->Kind(), dtkCustomEh);
  EXPECT_EQ(Copy->EditMask(), "!9999-99-99;1; ");
  EXPECT_EQ(FindClass("TDBDateTimeEditEh"), TDBDateTimeEditEh::StaticClass());
}

TEST_F(DBDateTimeEditEhTest, TheCalendarOpensAtTodayAndEscLeavesTheValue) {
  auto* E = edit(/*Bound=*/true);
  int Closes = 0;
  // Adds 10 for an accepted closing and 1 for a cancelled one, so the expected 1 means exactly one
  // closing, without acceptance.
  E->OnCloseUp = [&](TObject*, bool Accept) { Closes += Accept ? 10 : 1; };
  test::Click(button(E), centre(button(E)));
  ASSERT_TRUE(E->CalendarVisible());
  // The field is null, so the calendar has no date to start from and opens on the clock's day. Esc
  // must not turn that day into a value.
  EXPECT_EQ(DateToStr(popup(E)->Calendar->DateTime()), "15/06/2024");
  EXPECT_TRUE(E->DroppedDown());
  test::KeyDown(VK_ESCAPE);
  EXPECT_FALSE(E->CalendarVisible());
  EXPECT_EQ(Closes, 1);
  EXPECT_TRUE(VarIsNull(E->Value()));
  EXPECT_FALSE(E->DroppedDown());
}

TEST_F(DBDateTimeEditEhTest, TheCalendarTakesKeysEnterAcceptsAndLeavingCancels) {
  store(at(2024, 6, 10, 10, 30));
  auto* E = edit(/*Bound=*/true);
  E->DropDown();
  ASSERT_TRUE(E->CalendarVisible());
  // The key goes to the open calendar and moves 10 June to 11 June; Enter closes it and puts the
  // date into the text. The field is written only once Ok takes the focus.
  test::KeyDown(VK_RIGHT);
  test::KeyDown(VK_RETURN);
  EXPECT_FALSE(E->CalendarVisible());
  EXPECT_EQ(E->Text(), "11/06/2024");
  Ok->SetFocus();
  EXPECT_EQ(shown(stamp()->AsVariant()), "11/06/2024 10:30:00") << "the time of day kept";

  E->SetFocus();
  E->DropDown();
  test::Click(Ok, centre(Ok));
  EXPECT_FALSE(E->CalendarVisible()) << "the focus left";
  EXPECT_EQ(E->Text(), "11/06/2024");
}

TEST_F(DBDateTimeEditEhTest, TheHeldDownButtonClosesWithoutReopeningAndADragPicksADay) {
  auto* E = edit(/*Bound=*/true);
  TEditButtonControlEh* B = button(E);
  test::Click(B, centre(B));
  ASSERT_TRUE(E->CalendarVisible());
  // The press of this click closes the open calendar, and the rest of the same click must not open
  // it again.
  test::Click(B, centre(B));
  EXPECT_FALSE(E->CalendarVisible());
  test::Click(B, centre(B));
  EXPECT_TRUE(E->CalendarVisible()) << "the next press opens it again";
  test::KeyDown(VK_ESCAPE);

  // press on the button, drag into the day page, release on 20 June
  test::MouseDown(B, centre(B));
  ASSERT_TRUE(E->CalendarVisible());
  TDaysCalendarViewEh* Days = popup(E)->Calendar->DaysView();
  const TPoint Day = cellCentre(Days, 4, 4);
  // The button got the press, so the move is sent to it, with the day cell's position converted by
  // way of the screen into the button's coordinates. The release then goes to the day page in its
  // own coordinates and picks the day.
  test::MouseMove(B, B->ScreenToClient(Days->ClientToScreen(Day)));
  test::MouseUp(Days, Day);
  EXPECT_FALSE(E->CalendarVisible());
  EXPECT_EQ(E->Text(), "20/06/2024");
  DataSet.Cancel();
}

}  // namespace
