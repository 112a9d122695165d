// The RTF export over a query on a real SQLite file, and the title levels it
// shares with the XML Spreadsheet export.
#include "gridlib/services/exportrtf.h"

#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/graphics.h"
#include "tests/gridlib/services/exportfixture.h"

#include <gtest/gtest.h>

namespace {

// Compares the RTF export with a document written out by hand, then checks text escaping, a
// failure halfway through and the merging of title cells. The tests fill a table through the raw
// connection, open it in the grid and export from there. The last one also calls the title
// functions directly, in the order the merge needs: build the levels, then merge blocks into them
// and a matching table of sides.
class ExportRTFTest : public ExportFixture {};

String colorEntry(TColor Color) {
  // ColorToRGB turns a system colour such as clBtnFace into a real one. Red is in the low byte, so
  // 0x0000FF gives \red255\green0\blue0.
  const Integer RGB = ColorToRGB(Color);
  return QStringLiteral("\\red%1\\green%2\\blue%3;").arg(RGB & 0xFF).arg((RGB >> 8) & 0xFF).arg((RGB >> 16) & 0xFF);
}

}  // namespace

TEST_F(ExportRTFTest, AOneCellTableIsTheDocumentOfItsRow) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, B VARCHAR(5))");
  Raw.Exec("INSERT INTO t (B) VALUES ('x')");
  open("SELECT * FROM t", {"B"});
  // Without titles the document holds the data row alone.
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  TColumnEh* Column = Grid->Columns()->Items(0);
  Column->Font()->SetName("Arial");
  Column->Font()->SetSize(8);
  Column->Font()->SetColor(clBlack);
  Column->SetColor(clWhite);
  // An inch is 1440 twips and taken as 96 pixels, so a 64 pixel column gives 960. Multiplying
  // first keeps the integer division from losing the fraction early.
  const Integer Twips = Column->Width() * 1440 / 96;
  // The row refers to colours by their place in the table: \cf0 is the black font, \cb1 the white
  // background. \fs counts half points, so size 8 becomes 16.
  const QByteArray Expected = (QStringLiteral("{\\rtf0\\ansi\r\n{\\colortbl") + colorEntry(clBlack) +
                               colorEntry(clWhite) + colorEntry(clBtnFace) +
                               "}\r\n{\\fonttbl\\f0\\fnil Arial;}\r\n"
                               "\\trowd\\trgaph40\r\n"
                               "\\clbrdrl\\brdrs\\brdrcf0\r\n\\clbrdrt\\brdrs\\brdrcf0\r\n"
                               "\\clbrdrb\\brdrs\\brdrcf0\r\n\\clbrdrr\\brdrs\\brdrcf0\r\n"
                               "\\clshdng10000\\clcfpat1\\cellx" +
                               QString::number(Twips) +
                               "\r\n{\\trrh0\r\n"
                               "\\pard\\intbl{\\ql\\sb24\\sa24\\fs16\\f0\\cf0\\cb1 x\\cell}\r\n"
                               "\\pard\\intbl\\row}\r\n}")
                                  .toLatin1();
  EXPECT_EQ(exportAs<TDBGridEhExportAsRTF>(), Expected);
  // A flat grid halves the space above and below the text, from 24 to 12.
  Grid->SetFlat(true);
  EXPECT_TRUE(exportAs<TDBGridEhExportAsRTF>().contains("{\\ql\\sb12\\sa12\\fs16"));
}

TEST_F(ExportRTFTest, TextIsEscaped) {
  // Backslash and braces get a backslash and the tab passes through. А and \xFF become their
  // decimal code units, 1040 and 255, with "?" for readers without Unicode.
  EXPECT_EQ(TDBGridEhExportAsRTF::EscapeRTFText(QStringLiteral("a\\b{c}\tА\xFF")),
            QStringLiteral("a\\\\b\\{c\\}\t\\u1040?\\u255?"));
}

TEST_F(ExportRTFTest, AFailingExportLeavesTheStreamUntouched) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, B VARCHAR(5))");
  Raw.Exec("INSERT INTO t (B) VALUES ('x'), ('y')");
  open("SELECT * FROM t", {"B"});
  int Cells = 0;
  Grid->OnGetCellParams = TGetCellEhParamsEvent([&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
    // Two calls succeed before the third throws, so the export is already under way when it fails.
    if (++Cells == 3) throw Exception("refused");
  });
  TOwned<TDBGridEhExportAsRTF> Exporter(new TDBGridEhExportAsRTF());
  Exporter->SetDBGridEh(Grid);
  TMemoryStream Stream;
  EXPECT_THROW(Exporter->ExportToStream(&Stream, true), Exception);
  EXPECT_EQ(Stream.Size(), 0);
}

TEST_F(ExportRTFTest, TwoColumnsUnderASuperTitleLeaveOutTheirInnerBorders) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, A VARCHAR(5), B VARCHAR(5), C VARCHAR(5))");
  Raw.Exec("INSERT INTO t (A, B, C) VALUES ('a', 'b', 'c')");
  open("SELECT * FROM t", {"A", "B", "C"});
  const char* Captions[] = {"A", "G|B", "G|C"};
  for (Integer I = 0; I < 3; ++I) Grid->Columns()->Items(I)->Title()->SetCaption(Captions[I]);
  Grid->TitleParams()->SetMultiTitle(true);
  Form->Show();
  TColumnsEhList Columns = VisibleColumnsOfGridEh(Grid);
  // Level 0 holds the leaf titles and level 1 the super titles. The merge below changes these
  // levels, so they are checked only after it.
  TTitleLevelsEh Levels = BuildTitleRows(Grid, Columns);
  ASSERT_EQ(Levels.size(), 2u);
  TTitleSidesEh Sides(2, std::vector<TTitleCellSidesEh>(3));
  // Merging starts at the top level: A has no super title and takes both levels, while G spans two
  // columns on one level.
  const TTitleBlockEh A = MergeTitleCells(Levels, 1, 0, Sides);
  const TTitleBlockEh G = MergeTitleCells(Levels, 1, 1, Sides);
  EXPECT_EQ(A.Height, 2);
  EXPECT_EQ(A.Width, 1);
  EXPECT_EQ(G.Width, 2);
  EXPECT_EQ(G.Height, 1);
  EXPECT_EQ(Levels[0][0], nullptr) << "A's leaf is covered by its block";
  EXPECT_EQ(Levels[1][2], nullptr);
  // A set side marks a border inside a block: the bottom of A's upper cell, the top of its lower
  // one, and the line between G's two cells. B keeps its top border, as G ends above it.
  EXPECT_TRUE(Sides[1][0].Bottom);
  EXPECT_TRUE(Sides[0][0].Top);
  EXPECT_TRUE(Sides[1][1].Right);
  EXPECT_TRUE(Sides[1][2].Left);
  EXPECT_FALSE(Sides[0][1].Top);

  const QByteArray Rtf = exportAs<TDBGridEhExportAsRTF>();
  EXPECT_TRUE(Rtf.contains(" G\\cell}")) << Rtf.toStdString();
  EXPECT_TRUE(Rtf.contains(" B\\cell}"));
}
