/*
 * Tests fields as part of a dataset: the field list, change notices, reading and writing values,
 * text events and lookup fields. Most tests take the small Books table, and for lookups the
 * Authors table, from the helpers below, then either create persistent fields before Open or let
 * Open make them from the defs. TWatchedDataSet logs the data events that fields send, so a test
 * clears the log, makes one change and counts. Layout has to be settled while the dataset is
 * closed, and values can be written once Edit has been called. Lookup tests join the two tables
 * through AuthorId and Id.
 */
#include "platform/db/fields.h"

#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/stringlist.h"

#include "tests/support/testing.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// A row-list dataset that records the data events it sends.
class TWatchedDataSet : public TRowListDataSet {
public:
  using TRowListDataSet::TRowListDataSet;
  // Info is stored raw, as it was sent. Where it holds an address, that address may be stale by
  // the time a test reads the log, so tests look at the event kind.
  std::vector<std::pair<TDataEvent, std::intptr_t>> Events;
  TField* FocusRequested = nullptr;  // the field a deFocusControl carried

  int Count(TDataEvent Event) const {
    int N = 0;
    for (const auto& E : Events) N += E.first == Event;
    return N;
  }

protected:
  // Logs before passing the event on, so the record exists even if the inherited handling raises.
  // The inherited call must stay, or the dataset would stop reacting to its own events.
  void DataEvent(TDataEvent Event, std::intptr_t Info) override {
    Events.emplace_back(Event, Info);
    // Info is the address of a TField pointer, not the field itself. It is followed here, during
    // the event, because the sender's variable need not outlive the call.
    if (Event == deFocusControl) FocusRequested = *reinterpret_cast<TField**>(Info);
    TRowListDataSet::DataEvent(Event, Info);
  }
};

// Books: Id, Title, Qty, AuthorId; rows (1, "Emma", 3, 10), (2, "Ivanhoe",
// Null, 20), (3, "Kim", 7, 99).
TOwned<TWatchedDataSet> makeBooks() {
  TOwned<TWatchedDataSet> Books(new TWatchedDataSet(nullptr));
  Books->SetName("Books");
  Books->FieldDefs()->Add("Id", ftInteger);
  Books->FieldDefs()->Add("Title", ftWideString, 40);
  Books->FieldDefs()->Add("Qty", ftInteger);
  Books->FieldDefs()->Add("AuthorId", ftInteger);
  // Values follow the order of the defs, so the defs come first. AuthorId 99 in the third row has
  // no match in Authors on purpose, and the Null in the second covers empty values.
  Books->AppendRow({Variant(1), Variant("Emma"), Variant(3), Variant(10)});
  Books->AppendRow({Variant(2), Variant("Ivanhoe"), Null(), Variant(20)});
  Books->AppendRow({Variant(3), Variant("Kim"), Variant(7), Variant(99)});
  return Books;
}

// Authors: Id, Name; rows (10, "Austen"), (20, "Scott").
TOwned<TWatchedDataSet> makeAuthors() {
  TOwned<TWatchedDataSet> Authors(new TWatchedDataSet(nullptr));
  Authors->SetName("Authors");
  Authors->FieldDefs()->Add("Id", ftInteger);
  Authors->FieldDefs()->Add("Name", ftWideString, 40);
  Authors->AppendRow({Variant(10), Variant("Austen")});
  Authors->AppendRow({Variant(20), Variant("Scott")});
  return Authors;
}

// Persistent fields for every def of DataSet, as a designer would make them.
void createDataFields(TDataSet* DataSet) {
  // The dataset is passed as owner, and the new fields also join its field list, in def order.
  for (int I = 0; I < DataSet->FieldDefs()->Count(); ++I) DataSet->FieldDefs()->Items(I)->CreateField(DataSet);
}

// Builds a field "Author" that shows the Name found in LookupDataSet. Both key lists are separated
// by semicolons and pair up by position. The name is set before SetDataSet, since a dataset
// refuses a nameless field. DataSet owns the result; the lookup dataset is merely referenced.
TField* addLookupField(TDataSet* DataSet, TDataSet* LookupDataSet, const String& KeyFields,
                       const String& LookupKeyFields) {
  auto* Field = new TWideStringField(DataSet);
  Field->SetFieldName("Author");
  Field->SetFieldKind(fkLookup);
  Field->SetKeyFields(KeyFields);
  Field->SetLookupDataSet(LookupDataSet);
  Field->SetLookupKeyFields(LookupKeyFields);
  Field->SetLookupResultField("Name");
  Field->SetDataSet(DataSet);
  return Field;
}

// ---------------------------------------------------------------------------
// TFields

TEST(FieldsTest, ListOperationsAndNames) {
  TOwned<TWatchedDataSet> Books = makeBooks();
  createDataFields(Books.get());
  TFields* Fields = Books->Fields();
  ASSERT_EQ(Fields->Count(), 4);
  TField* Title = (*Fields)[1];
  EXPECT_EQ(Title->FieldName(), String("Title"));
  EXPECT_EQ(Fields->IndexOf(Title), 1);
  EXPECT_EQ(Title->Index(), 1);
  EXPECT_EQ(Fields->FindField("TITLE"), Title);
  EXPECT_EQ(Fields->FindField("authorid"), (*Fields)[3]);
  EXPECT_EQ(Fields->FindField("Nope"), nullptr);
  // FieldByNumber counts from 1 and the index from 0, so number 3 is the field at index 2.
  EXPECT_EQ(Fields->FieldByNumber(3), (*Fields)[2]);
  EXPECT_RAISES(Fields->FieldByName("x"), EDatabaseError, "Books: Field 'x' not found");
  // The names are checked one by one, and the message gives the one that is missing, not the whole
  // list.
  EXPECT_RAISES(Fields->CheckFieldNames("Id;Title;Nope"), EDatabaseError, "Books: Field 'Nope' not found");

  TStringList Names;
  // Shows that GetFieldNames empties the target first; otherwise "stale" would head the result.
  Names.Add("stale");
  Fields->GetFieldNames(&Names);
  EXPECT_EQ(Names.CommaText(), String("Id,Title,Qty,AuthorId"));

  // Names clash without regard to case. The refused field stays detached, but Books still owns it
  // as a component and frees it.
  auto* Duplicate = new TIntegerField(Books.get());
  Duplicate->SetFieldName("title");
  EXPECT_RAISES(Duplicate->SetDataSet(Books.get()), EDatabaseError, "Books: Duplicate field name 'title'");
  EXPECT_EQ(Duplicate->DataSet(), nullptr);
  auto* Unnamed = new TIntegerField(Books.get());
  EXPECT_RAISES(Unnamed->SetDataSet(Books.get()), EDatabaseError, "Books: Field name missing");
  EXPECT_RAISES(Title->SetFieldName("ID"), EDatabaseError, "Books: Duplicate field name 'ID'");
  Title->SetFieldName("TITLE");  // a change of case only
  EXPECT_EQ(Fields->FindField("Title"), Title);
}

// Unicode names fold case fully: Cyrillic and Latin alike.
TEST(FieldsTest, FindFieldFoldsUnicodeCase) {
  TOwned<TWatchedDataSet> Books(new TWatchedDataSet(nullptr));
  Books->FieldDefs()->Add(QString::fromUtf8("ЗАГЛАВИЕ"), ftWideString, 10);
  Books->FieldDefs()->Add("TYPE_INF", ftWideString, 10);
  // Without persistent fields, Open makes the fields from the defs.
  Books->Open();
  EXPECT_NE(Books->Fields()->FindField(QString::fromUtf8("Заглавие")), nullptr);
  EXPECT_NE(Books->Fields()->FindField("Type_Inf"), nullptr);
}

TEST(FieldsTest, ChangesOfTheListReachTheDataSet) {
  TOwned<TWatchedDataSet> Books = makeBooks();
  createDataFields(Books.get());
  // Setting up the fields is not what is measured, so the log starts empty here.
  Books->Events.clear();

  auto* Extra = new TIntegerField(Books.get());
  Extra->SetFieldName("Extra");
  Extra->SetDataSet(Books.get());
  EXPECT_EQ(Books->Count(deFieldListChange), 1);
  Extra->SetIndex(0);
  EXPECT_EQ(Books->Fields()->Fields(0), Extra);
  EXPECT_EQ(Books->Fields()->Fields(1)->FieldName(), String("Id"));
  EXPECT_EQ(Books->Count(deFieldListChange), 2);
  Extra->SetIndex(99);  // clamped to the last place
  EXPECT_EQ(Extra->Index(), 4);
  Extra->SetDataSet(nullptr);
  // The four events are the attach, the move to 0, the clamped move and the detach. With five
  // fields, index 99 ends up as 4.
  EXPECT_EQ(Books->Count(deFieldListChange), 4);
  EXPECT_EQ(Books->Fields()->Count(), 4);
  EXPECT_EQ(Extra->Index(), -1);

  // A freed field leaves the list.
  Extra->SetDataSet(Books.get());
  // Free has to take the field out of the list before it goes, or the list would keep a dangling
  // pointer.
  Extra->Free();
  EXPECT_EQ(Books->Fields()->Count(), 4);
  EXPECT_EQ(Books->Fields()->FindField("Extra"), nullptr);

  Books->Fields()->Clear();
  EXPECT_EQ(Books->Fields()->Count(), 0);
  EXPECT_EQ(Books->ComponentCount(), 0);  // the fields were freed
}

TEST(FieldsTest, FieldsOfAnOpenDataSetKeepTheirShape) {
  TOwned<TWatchedDataSet> Books = makeBooks();
  Books->Open();
  TField* Title = Books->FieldByName("Title");
  const char* Open = "Books: Cannot perform this operation on an open dataset";
  EXPECT_RAISES(Title->SetDataSet(nullptr), EDatabaseError, Open);
  EXPECT_RAISES(Title->SetSize(10), EDatabaseError, Open);
  EXPECT_RAISES(Title->SetFieldName("Name"), EDatabaseError, Open);
  EXPECT_RAISES(Title->SetFieldKind(fkCalculated), EDatabaseError, Open);
  // This field has no owner, and the refused attach gives it none, so the test frees it itself.
  auto* Late = new TIntegerField(nullptr);
  Late->SetFieldName("Late");
  EXPECT_RAISES(Late->SetDataSet(Books.get()), EDatabaseError, Open);
  Late->Free();
  // The refused changes must leave both the field's place and the open state as they were.
  EXPECT_EQ(Title->FieldNo(), 2);
  EXPECT_TRUE(Books->Active());

  // Freeing a field of an open dataset closes the dataset first.
  Title->Free();
  EXPECT_FALSE(Books->Active());
  // The pointer is dead after Free, so the check goes by name.
  EXPECT_EQ(Books->FindField("Title"), nullptr);
}

// Layout properties redraw the grid's columns; the others only its cells.
TEST(FieldsTest, PropertyChangesNotifyAnActiveDataSet) {
  TOwned<TWatchedDataSet> Books = makeBooks();
  createDataFields(Books.get());
  // Books has no boolean or float column, so two calculated fields supply the types that own
  // DisplayValues, Currency and Precision.
  auto* Flag = new TBooleanField(Books.get());
  Flag->SetFieldName("Flag");
  Flag->SetFieldKind(fkCalculated);
  Flag->SetDataSet(Books.get());
  auto* Qty = dynamic_cast<TIntegerField*>(Books->Fields()->FieldByName("Qty"));
  auto* Price = new TFloatField(Books.get());
  Price->SetFieldName("Price");
  Price->SetFieldKind(fkCalculated);
  Price->SetDataSet(Books.get());

  // Closed: nothing is sent.
  Books->Events.clear();
  Qty->SetVisible(false);
  // Back to visible, so that the first case below makes a real change.
  Qty->SetVisible(true);
  EXPECT_TRUE(Books->Events.empty());

  Books->Open();
  // One property change and the redraw event it should cause. The cases share the same open
  // dataset and run in order, so each starts from what the earlier ones left.
  struct Case {
    const char* Name;
    std::function<void()> Change;
    TDataEvent Expected;
  };
  const Case Cases[] = {
      {"Visible", [&] { Qty->SetVisible(false); }, deLayoutChange},
      {"Index", [&] { Qty->SetIndex(0); }, deLayoutChange},
      {"DisplayLabel", [&] { Qty->SetDisplayLabel("Quantity"); }, deLayoutChange},
      {"DisplayWidth", [&] { Qty->SetDisplayWidth(4); }, deLayoutChange},
      {"Alignment", [&] { Qty->SetAlignment(taCenter); }, deDataSetChange},
      {"DisplayFormat", [&] { Qty->SetDisplayFormat("0"); }, deDataSetChange},
      {"EditFormat", [&] { Qty->SetEditFormat("0"); }, deDataSetChange},
      {"DisplayValues", [&] { Flag->SetDisplayValues("Y;N"); }, deDataSetChange},
      {"Currency", [&] { Price->SetCurrency(true); }, deDataSetChange},
      {"Precision", [&] { Price->SetPrecision(7); }, deDataSetChange},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Books->Events.clear();
    C.Change();
    ASSERT_FALSE(Books->Events.empty());
    EXPECT_EQ(Books->Events.back().first, C.Expected);
    // Exactly one redraw, whichever kind: a layout change must not send a cell redraw as well.
    // Events of other kinds may come before it but are not counted.
    EXPECT_EQ(Books->Count(deLayoutChange) + Books->Count(deDataSetChange), 1);
  }
}

// ---------------------------------------------------------------------------
// values and the write path

TEST(FieldsTest, NullReadsAsTheEmptyValueOfItsKind) {
  TOwned<TWatchedDataSet> Books = makeBooks();
  Books->Open();
  Books->Next();  // Ivanhoe: Qty is Null
  TField* Qty = Books->FieldByName("Qty");
  EXPECT_TRUE(Qty->IsNull());
  EXPECT_TRUE(VarIsNull(Qty->Value()));
  EXPECT_EQ(Qty->AsString(), String());
  // A Null number reads as 0, the same as a stored 0, so code that must tell them apart has to ask
  // IsNull.
  EXPECT_EQ(Qty->AsInteger(), 0);
  EXPECT_EQ(Qty->AsLargeInt(), 0);
  EXPECT_EQ(Qty->AsFloat(), 0.0);
  EXPECT_EQ(Qty->DisplayText(), String());
  // A conversion the field type doesn't support raises even when the value is Null; it doesn't
  // fall back to an empty value.
  EXPECT_RAISES(Qty->AsBoolean(), EDatabaseError, "Cannot access field 'Qty' as type Boolean");
  EXPECT_RAISES(Qty->AsDateTime(), EDatabaseError, "Cannot access field 'Qty' as type DateTime");

  TField* Title = Books->FieldByName("Title");
  EXPECT_EQ(Title->AsString(), String("Ivanhoe"));
  EXPECT_EQ(Title->AsWideString(), String("Ivanhoe"));
  EXPECT_EQ(Title->AsAnsiString().Bytes(), QByteArray("Ivanhoe"));
  EXPECT_FALSE(Title->AsBoolean());
  EXPECT_EQ(VarType(Books->FieldByName("Id")->Value()), varInteger);
}

TEST(FieldsTest, WritesNeedAnEditingDataSet) {
  TOwned<TWatchedDataSet> Books = makeBooks();
  Books->Open();
  TField* Qty = Books->FieldByName("Qty");
  // CanModify tells whether the field may be changed at all, not whether the dataset is editing
  // now. That is why it is true here while the write below still raises.
  EXPECT_TRUE(Qty->CanModify());
  EXPECT_RAISES(Qty->SetAsInteger(5), EDatabaseError, "Books: Dataset not in edit or insert mode");
  Books->Edit();
  Qty->SetAsInteger(5);
  EXPECT_EQ(Qty->AsInteger(), 5);
  Qty->Clear();
  EXPECT_TRUE(Qty->IsNull());
  // SetValue converts to the field's own type, so the text "8" is stored as the integer 8.
  // Unassigned is stored as Null.
  Qty->SetValue(Variant("8"));
  EXPECT_EQ(Qty->AsInteger(), 8);
  Qty->SetValue(Unassigned());
  EXPECT_TRUE(Qty->IsNull());
  Books->Cancel();
  // Cancel drops all the writes since Edit and brings back the row's stored 3.
  EXPECT_EQ(Qty->AsInteger(), 3);

  Qty->SetReadOnly(true);
  EXPECT_FALSE(Qty->CanModify());
  Books->Edit();
  EXPECT_RAISES(Qty->SetAsInteger(5), EDatabaseError, "Books: Field 'Qty' cannot be modified");
  Books->Cancel();
  // The field's own flag is cleared again so that the last check depends on the dataset's flag
  // alone.
  Qty->SetReadOnly(false);
  Books->SetReadOnly(true);
  EXPECT_FALSE(Qty->CanModify());
}

// OnValidate sees the value about to be stored through the field's own
// getters; raising there stores nothing and fires no OnChange.
TEST(FieldsTest, OnValidateSeesThePendingValue) {
  TOwned<TWatchedDataSet> Books = makeBooks();
  Books->Open();
  TField* Qty = Books->FieldByName("Qty");
  TField* Title = Books->FieldByName("Title");
  std::vector<String> Seen;
  int Changes = 0;
  Qty->SetOnValidate(TFieldNotifyEvent([&](TField* Sender) {
    // Sender answers with the pending value, while Title still reads from the current row. The
    // three parts show that AsString and DisplayText agree during validation.
    Seen.push_back(Sender->AsString() + u'/' + Sender->DisplayText() + u'/' + Title->AsString());
    if (Sender->AsInteger() > 100) throw EDatabaseError(QStringLiteral("too many"));
  }));
  Qty->SetOnChange(TFieldNotifyEvent([&](TField*) { ++Changes; }));

  Books->Edit();
  // Edit may send events of its own, so the log is cleared before the first write.
  Books->Events.clear();
  Qty->SetAsInteger(42);
  EXPECT_EQ(Qty->AsInteger(), 42);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Books->Count(deFieldChange), 1);

  // 500 is over the handler's limit of 100, so it raises: the field keeps 42, and neither the
  // OnChange count nor the deFieldChange count moves.
  EXPECT_RAISES(Qty->SetAsString("500"), EDatabaseError, "too many");
  EXPECT_EQ(Qty->AsInteger(), 42);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Books->Count(deFieldChange), 1);

  Qty->Clear();
  // The refused 500 is listed too, since the handler saw it before raising. Clear is validated
  // like any write: the Null reads as two empty texts, giving "//Emma", and as 0 it passes the
  // limit. It then counts as the second change.
  EXPECT_EQ(Seen, (std::vector<String>{"42/42/Emma", "500/500/Emma", "//Emma"}));
  EXPECT_EQ(Changes, 2);
}

TEST(FieldsTest, TextsGoThroughTheTextEvents) {
  TOwned<TWatchedDataSet> Books = makeBooks();
  Books->Open();
  TField* Qty = Books->FieldByName("Qty");
  // DisplayText and Text share this handler, and the flag tells them apart. It builds on AsString,
  // which doesn't go through the event.
  Qty->SetOnGetText(TFieldGetTextEvent([](TField* Sender, String& Text, bool DisplayText) {
    Text = (DisplayText ? QStringLiteral("D:") : QStringLiteral("E:")) + Sender->AsString();
  }));
  String Typed;
  // With this handler set, SetText stores nothing by itself. The handler decides, and here it
  // stores the length, so "abcd" gives 4.
  Qty->SetOnSetText(TFieldSetTextEvent([&](TField* Sender, const String& Text) {
    Typed = Text;
    Sender->SetAsInteger(Text.size());
  }));
  EXPECT_EQ(Qty->DisplayText(), String("D:3"));
  EXPECT_EQ(Qty->Text(), String("E:3"));
  Books->Edit();
  Qty->SetText("abcd");
  EXPECT_EQ(Typed, String("abcd"));
  EXPECT_EQ(Qty->AsInteger(), 4);

  // Without a handler the text itself is converted, so "12" is stored as 12.
  Qty->SetOnSetText(nullptr);
  Qty->SetText("12");
  EXPECT_EQ(Qty->AsInteger(), 12);
}

TEST(FieldsTest, AssignCopiesTheValue) {
  TOwned<TWatchedDataSet> Books = makeBooks();
  Books->Open();
  TField* Qty = Books->FieldByName("Qty");
  TField* Id = Books->FieldByName("Id");
  Books->Edit();
  Qty->Assign(Id);
  EXPECT_EQ(Qty->AsInteger(), 1);
  // Assigning null clears the field, while an object that can't be turned into a field value
  // raises a conversion error, not a database error.
  Qty->Assign(nullptr);
  EXPECT_TRUE(Qty->IsNull());
  TStringList Other;
  EXPECT_THROW(Qty->Assign(&Other), EConvertError);
}

TEST(FieldsTest, FocusControlAsksTheLinks) {
  TOwned<TWatchedDataSet> Books = makeBooks();
  createDataFields(Books.get());
  TField* Title = Books->FieldByName("Title");
  Title->FocusControl();  // closed: no one to ask
  EXPECT_EQ(Books->Count(deFocusControl), 0);
  Books->Open();
  // The request travels as a data event that carries the field, which the watcher unpacks into
  // FocusRequested.
  Title->FocusControl();
  EXPECT_EQ(Books->Count(deFocusControl), 1);
  EXPECT_EQ(Books->FocusRequested, Title);
}

// ---------------------------------------------------------------------------
// lookup fields

TEST(FieldsTest, LookupFieldReadsTheLookupDataSet) {
  TOwned<TWatchedDataSet> Books = makeBooks(), Authors = makeAuthors();
  createDataFields(Books.get());
  TField* Author = addLookupField(Books.get(), Authors.get(), "AuthorId", "Id");
  EXPECT_TRUE(Author->Lookup());
  // A lookup field has no column of its own in the data, hence no field number.
  EXPECT_EQ(Author->FieldNo(), -1);

  Books->Open();
  EXPECT_TRUE(Authors->Active());  // binding opened it
  std::vector<String> Names;
  // The loop stops with Kim still the current row, which the Null check after it relies on.
  for (Books->First(); !Books->Eof(); Books->Next()) Names.push_back(Author->AsString());
  EXPECT_EQ(Names, (std::vector<String>{"Austen", "Scott", ""}));
  EXPECT_TRUE(Author->IsNull());  // Kim: no author 99

  // The key changes while editing: the lookup follows.
  Books->First();
  Books->Edit();
  // Moves the key from 10 to 20, so the name must change from Austen to Scott before anything is
  // posted. The lookup field itself refuses writes even though Books is editing.
  Books->FieldByName("AuthorId")->SetAsInteger(20);
  EXPECT_EQ(Author->AsString(), String("Scott"));
  EXPECT_FALSE(Author->CanModify());
  EXPECT_RAISES(Author->SetAsString("Dickens"), EDatabaseError, "Field 'Author' cannot be modified");
  Books->Cancel();

  // A closed lookup dataset gives Null.
  Authors->Close();
  Books->Refresh();
  EXPECT_TRUE(Author->IsNull());
  EXPECT_EQ(Author->DisplayText(), String());
}

TEST(FieldsTest, LookupCacheAnswersFromTheList) {
  TOwned<TWatchedDataSet> Books = makeBooks(), Authors = makeAuthors();
  createDataFields(Books.get());
  TField* Author = addLookupField(Books.get(), Authors.get(), "AuthorId", "Id");
  // Set before Open, because the list is filled while Books opens.
  Author->SetLookupCache(true);

  Books->Open();
  EXPECT_FALSE(Authors->Active());  // left as it was found
  // With the cache on, Open copies both authors into the list as key and value, and later reads no
  // longer need Authors to be open.
  EXPECT_EQ(Author->LookupList()->Count(), 2);
  EXPECT_EQ(Author->AsString(), String("Austen"));
  Books->Next();
  EXPECT_EQ(Author->AsString(), String("Scott"));
  Books->Next();
  EXPECT_TRUE(Author->IsNull());

  // The cache holds until it is refreshed.
  Authors->AppendRow({Variant(99), Variant("Kipling")});
  Books->Refresh();
  EXPECT_TRUE(Author->IsNull());
  // Refreshing Books recomputes its rows from the old list, so 99 stays unknown. The list has to
  // be rebuilt first and Books refreshed after that. Kim is still current, and her key 99 now
  // finds Kipling.
  Author->RefreshLookupList();
  Books->Refresh();
  EXPECT_EQ(Author->AsString(), String("Kipling"));
}

TEST(FieldsTest, LookupOnTwoKeyFields) {
  TOwned<TWatchedDataSet> Books = makeBooks(), Authors(new TWatchedDataSet(nullptr));
  Authors->FieldDefs()->Add("Id", ftInteger);
  Authors->FieldDefs()->Add("Qty", ftInteger);
  Authors->FieldDefs()->Add("Name", ftWideString, 20);
  // Both rows have Id 10, so matching on the first key alone would return "wrong". Emma's pair
  // (10, 3) fits the second row.
  Authors->AppendRow({Variant(10), Variant(1), Variant("wrong")});
  Authors->AppendRow({Variant(10), Variant(3), Variant("Austen")});
  createDataFields(Books.get());
  TField* Author = addLookupField(Books.get(), Authors.get(), "AuthorId;Qty", "Id;Qty");
  Books->Open();
  EXPECT_EQ(Author->AsString(), String("Austen"));
  // The same join is run again through the cached list, which must compare both parts of the key
  // as well. Books is closed for the switch so that the next Open fills the list.
  Books->Close();
  Author->SetLookupCache(true);
  Books->Open();
  EXPECT_EQ(Author->AsString(), String("Austen"));
  Books->Next();  // Ivanhoe: Qty Null
  EXPECT_TRUE(Author->IsNull());
}

TEST(FieldsTest, IncompleteLookupInformationFailsTheOpen) {
  TOwned<TWatchedDataSet> Books = makeBooks(), Authors = makeAuthors();
  createDataFields(Books.get());
  TField* Author = addLookupField(Books.get(), Authors.get(), "AuthorId", "Id");
  const char* Incomplete = "Lookup information for field 'Author' is incomplete";
  struct Case {
    const char* Name;
    // Break spoils one setting and Mend puts it back, so each case starts from a complete lookup
    // and fails for one reason. A misspelt name is reported under the dataset that was searched:
    // Books for key fields, Authors for the result field.
    std::function<void()> Break, Mend;
    const char* Message;
  };
  const Case Cases[] = {
      {"no lookup dataset", [&] { Author->SetLookupDataSet(nullptr); },
       [&] { Author->SetLookupDataSet(Authors.get()); }, Incomplete},
      {"no key fields", [&] { Author->SetKeyFields(""); }, [&] { Author->SetKeyFields("AuthorId"); }, Incomplete},
      {"no lookup keys", [&] { Author->SetLookupKeyFields(""); }, [&] { Author->SetLookupKeyFields("Id"); },
       Incomplete},
      {"no result field", [&] { Author->SetLookupResultField(""); },
       [&] { Author->SetLookupResultField("Name"); }, Incomplete},
      {"unknown key field", [&] { Author->SetKeyFields("AuthorNo"); }, [&] { Author->SetKeyFields("AuthorId"); },
       "Books: Field 'AuthorNo' not found"},
      {"unknown result field", [&] { Author->SetLookupResultField("Nom"); },
       [&] { Author->SetLookupResultField("Name"); }, "Authors: Field 'Nom' not found"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Break();
    EXPECT_RAISES(Books->Open(), EDatabaseError, C.Message);
    // A failed Open must not leave the dataset half open.
    EXPECT_FALSE(Books->Active());
    C.Mend();
  }
  // After six failed attempts a normal Open still works, so the failures left nothing behind.
  Books->Open();
  EXPECT_EQ(Author->AsString(), String("Austen"));
}

TEST(FieldsTest, LookupDataSetFreedClearsTheReference) {
  TOwned<TWatchedDataSet> Books = makeBooks();
  // The ownership is released because the test frees Authors itself; a TOwned would free it a
  // second time.
  TWatchedDataSet* Authors = makeAuthors().release();
  createDataFields(Books.get());
  TField* Author = addLookupField(Books.get(), Authors, "AuthorId", "Id");
  Authors->Free();
  EXPECT_EQ(Author->LookupDataSet(), nullptr);
}

TEST(FieldsTest, LookupListMatchesKeysByValue) {
  TLookupList List;
  List.Add(Variant(1), Variant("one"));
  List.Add(VarArrayOf({Variant(1), Variant("a")}), Variant("pair"));
  List.Add(Variant("x"), Variant("text"));
  // Keys match by value, not by variant type: the Int64 1 and the double 1.0 both equal the
  // integer 1. The shape counts, so an array holding just 1 finds neither the plain 1 nor the pair
  // (1, "a"). Text keys are case-sensitive, and a key that isn't found gives Null.
  EXPECT_EQ(VarToStr(List.ValueOfKey(Variant(Int64(1)))), String("one"));
  EXPECT_EQ(VarToStr(List.ValueOfKey(VarArrayOf({Variant(1.0), Variant("a")}))), String("pair"));
  EXPECT_TRUE(VarIsNull(List.ValueOfKey(VarArrayOf({Variant(1)}))));
  EXPECT_TRUE(VarIsNull(List.ValueOfKey(Variant("X"))));
  EXPECT_TRUE(VarIsNull(List.ValueOfKey(Null())));
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
}

}  // namespace

TEST(FieldsTest, OkToChangeFieldAlignmentSparesNumbersAndDates) {
  TRowListDataSet Data(nullptr);
  // Pairs a field type with whether its alignment may be changed. The answer goes by the exact
  // type: ftAutoInc allows it although ftInteger does not.
  const std::pair<TFieldType, bool> Cases[] = {
      {ftString, true},   {ftSmallint, false}, {ftInteger, false}, {ftBoolean, false}, {ftFloat, false},
      {ftBCD, false},     {ftDate, false},     {ftDateTime, false}, {ftBytes, true},   {ftAutoInc, true},
      {ftMemo, true},     {ftWideString, true},
  };
  for (int I = 0; I < int(std::size(Cases)); ++I)
    Data.FieldDefs()->Add(QStringLiteral("F%1").arg(I), Cases[I].first, Cases[I].first == ftString || Cases[I].first == ftWideString ? 10 : 0);
  Data.Open();
  for (int I = 0; I < int(std::size(Cases)); ++I)
    EXPECT_EQ(OkToChangeFieldAlignment(Data.Fields()->Fields(I), taRightJustify), Cases[I].second) << I;
  // With no field there is nothing to protect, so the answer is true.
  EXPECT_TRUE(OkToChangeFieldAlignment(nullptr, taLeftJustify));
}
