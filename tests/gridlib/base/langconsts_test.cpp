/*
 * Checks the table of user-visible texts in three states: the list of its published properties,
 * the English defaults of a newly made table, and the shared table after its stored Russian form
 * was loaded. The tests read the texts by property name through run-time type information, so a
 * renamed property makes them fail. The last test looks at the entry that registers the shared
 * table with the language resource manager.
 */
#include "gridlib/base/langconsts.h"

#include "gridlib/base/baseunit.h"

#include "gridlib/base/langresources.h"
#include "platform/ui/windowing/application.h"
#include "tests/support/testing.h"

namespace {

class GridLibLanguageConstsEh : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    InitializeForms();
    InitializeUnits({GridLibBaseUnitEh});
  }

  static String text(TPersistent* Instance, const char* Name) { return GetStrProp(Instance, Name); }
  // The table's own properties: those after TComponent's.
  static std::vector<const TPropInfo*> ownProps() {
    std::vector<const TPropInfo*> Props = GetPropList(TGridLibLanguageConsts::StaticClass());
    // Relies on inherited properties standing first in the list: as many entries are dropped from
    // the front as TComponent has.
    Props.erase(Props.begin(), Props.begin() + GetPropList(TComponent::StaticClass()).size());
    return Props;
  }
};

TEST_F(GridLibLanguageConstsEh, TwoHundredSeventyFourTextsInDeclarationOrder) {
  std::vector<String> Texts;
  for (const TPropInfo* P : ownProps()) {
    EXPECT_EQ(P->PropType->Kind, tkString) << P->Name.toStdString();
    Texts.push_back(P->Name);
  }
  // Stops here on a wrong count, because the fixed indexes up to 260 below would otherwise read
  // the wrong entries or run past the end. Adding a text means changing this number, and inserting
  // one in the middle shifts the indexes after it.
  ASSERT_EQ(Texts.size(), 274u);
  EXPECT_EQ(Texts.front(), QStringLiteral("Language"));
  EXPECT_EQ(Texts[1], QStringLiteral("ClearSelectedCells"));
  EXPECT_EQ(Texts[257], QStringLiteral("MemoEditWin_Caption"));
  EXPECT_EQ(Texts[258], QStringLiteral("RichEditWin_CursorPos"));
  EXPECT_EQ(Texts[260], QStringLiteral("RichEditWin_OverwriteQuery"));
  EXPECT_EQ(Texts.back(), QStringLiteral("FilterListValuesLimitExceeded"));
}

TEST_F(GridLibLanguageConstsEh, EnglishDefaultsBeforeTheStoredForm) {
  // A table made directly still has its defaults, whereas the shared one holds Russian texts. Cut
  // shows that a default may also be empty.
  TGridLibLanguageConsts Fresh(nullptr);
  struct Case {
    const char* Property;
    const char* Text;
  } Cases[] = {
      {"DBGridEhGroupingFooter_Avg", "Average"},
      {"DBGridEhGroupingFooter_Empty", "(Empty)"},
      {"CustomizeColumnsDialog", "Customize columns ..."},
      {"DBGridEhCustomizeColumnsDialog_EnterColumnWidthS", "Column width(s)"},
      {"FilterListValuesLimitExceeded",
       "Too many values selected.\r\nThe number of selected values cannot exceed %d"},
      {"Cut", ""},
      {"RichEditWin_CursorPos", "Line: %3d   Col: %3d"},
      {"RichEditWin_Modified", "Modified"},
      {"RichEditWin_OverwriteQuery", "OK to overwrite %s"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Property);
    EXPECT_EQ(text(&Fresh, C.Property), QString::fromUtf8(C.Text));
  }
}

TEST_F(GridLibLanguageConstsEh, SharedTableHoldsTheRussianStoredForm) {
  TGridLibLanguageConsts* Consts = GetGridLibLanguageConsts();
  // Two calls must return the same object, since the texts are shared.
  EXPECT_EQ(Consts, GetGridLibLanguageConsts());
  EXPECT_EQ(Consts->Name(), QStringLiteral("GridLibLanguageConsts"));
  EXPECT_EQ(Consts->Language, QStringLiteral("Russian"));
  EXPECT_TRUE(Consts->MemoEditWin_Caption.isEmpty());
  // MemoEditWin_Caption is the one text expected to be empty; a gap in another property fails here
  // under its name.
  for (const TPropInfo* P : ownProps())
    if (P->Name != QStringLiteral("MemoEditWin_Caption")) {
      EXPECT_FALSE(GetStrProp(Consts, P).isEmpty()) << P->Name.toStdString();
    }

  struct Case {
    const char* Property;
    const char* Text;
  } Cases[] = {
      {"DuplicateVarNameEh", "Переменная с именем '%s' уже присутствует в Коллекции"},
      {"PageOfPages", "Страница %d из %d"},
      {"FilterListValuesLimitExceeded",
       "Выбрано слишком много значений.\r\nКоличество выбранных значений не может превышать %d"},
      {"FindDialogStringNotFoundMessage", "Строка \"%s\" не найдена."},
      {"LeftBracketExpectedEh", "'(' пропущена: "},
      {"PrintPageSetupDialog_PrNormalSize", "% от натуральной величины"},
      {"DBGridEhGroupingFooter_Sum", "Сумма"},
      {"CustomizeColumnsDialog", "Настроить столбцы ..."},
      {"OKButtonEh", "OK"},
  };
  // The expected texts are UTF-8 bytes in the source, so they are decoded before the comparison.
  // Format marks such as %s and %d and the line break have to match as well.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Property);
    EXPECT_EQ(text(Consts, C.Property), QString::fromUtf8(C.Text));
  }
  // The first letter of "today" is the Latin capital C, the rest Cyrillic.
  ASSERT_EQ(Consts->TodayEh.size(), 7);
  // The Latin and the Cyrillic letter look the same on screen, so the first character is compared
  // by its code and the other six separately.
  EXPECT_EQ(Consts->TodayEh[0], u'C');
  EXPECT_EQ(Consts->TodayEh.mid(1), QString::fromUtf8("егодня"));
}

TEST_F(GridLibLanguageConstsEh, SharedTableIsRegisteredForTranslation) {
  TLanguageResourceManagerEh* Manager = GetLanguageResourceManagerEh();
  // The count is exact, so registering a further table in this set-up would fail the test before
  // the entry is read.
  ASSERT_EQ(Manager->ResObjectCount(), 1);
  const TResObjectEh* R = Manager->ResObject(0);
  EXPECT_EQ(R->RefResObject, GetGridLibLanguageConsts());
  EXPECT_EQ(R->ResourceName, QStringLiteral("TGridLibLanguageConsts"));
  EXPECT_EQ(R->ExtResourceFileName, QStringLiteral("GridLibLangConsts"));
  EXPECT_EQ(R->DefaultResourceLanguage, QStringLiteral("ENU"));
}

}  // namespace
