// fuzz_seeds <folder>: writes the starting inputs of the harnesses that
// have no sample files of the suite to start from, each under
// <folder>/<harness>/.  Binary inputs are made by the program's own writers,
// so every form a harness reads starts from a valid file; texts are the
// kinds the suites use.
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teefilters.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzztables.h"
#include "fuzz/seriesseeds.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/grids.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/os/zipfile.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"
#include "platform/ui/controls/richtext.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/jpeg.h"
#include "platform/ui/graphics/metafile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

// Set once in main from the command line before a seed function runs; put and gridLayouts build
// their paths from it.
QString Root;

// Makes <Root>/<Harness> with its missing parents, then writes the file, replacing one of the same
// name. A failure ends the program with code 1, so callers need not check a result.
void put(const char* Harness, const QString& Name, const QByteArray& Bytes) {
  const QString Folder = Root + u'/' + QLatin1String(Harness);
  QDir().mkpath(Folder);
  QFile File(Folder + u'/' + Name);
  // A short write counts as a failure too; otherwise a full disk could leave a cut-off seed that
  // looks finished.
  if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(File.fileName()));
    std::exit(1);
  }
}

// Copies the stream's whole buffer from its start, whatever its position, so a caller need not
// rewind after writing. The copy is deep and outlives the stream.
QByteArray bytesOf(TMemoryStream& Stream) {
  return QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
}

// Files are named 1, 2, 3 in list order, so inserting a text in the middle renames those after it.
// The bytes end at the first zero of the literal, so a text given here cannot hold one.
void texts(const char* Harness, std::initializer_list<const char*> Texts) {
  int N = 0;
  for (const char* Text : Texts) put(Harness, QString::number(++N), QByteArray(Text));
}

// Texts after a harness's mode byte.
void typed(const char* Harness, std::initializer_list<std::pair<char, const char*>> Texts) {
  int N = 0;
  // The mode goes in as one raw byte, not as digits: {36, "abc"} becomes the four bytes 24 61 62
  // 63 in hex.
  for (const auto& [Mode, Text] : Texts) put(Harness, QString::number(++N), Mode + QByteArray(Text));
}

// One catalog table saved in both stream formats, with the same bytes given to the reading and the
// round-trip harness.
void memtableStreams() {
  const TCatalogTable Table = NewTable();
  OpenCatalogTable(*Table);
  for (TDfmStreamFormatEh Format : {dfmBinaryEh, dfmTextEh}) {
    TMemoryStream Stream;
    Table->SaveToStream(&Stream, Format);
    for (const char* Harness : {"memtable_stream", "memtable_roundtrip"})
      put(Harness, Format == dfmTextEh ? QStringLiteral("text") : QStringLiteral("binary"), bytesOf(Stream));
  }
}

// One seed for each listed filter class: that filter, followed by a disabled invert filter, so the
// streams hold a list of two items and an Enabled setting that is off.
void filterStreams() {
  int N = 0;
  for (const String& Name : TeeFilterClassNames()) {
    TFilterItems Items(nullptr);
    Items.Add(GetClass(Name));
    Items.Add(TInvertFilter::StaticClass())->SetEnabled(false);
    TMemoryStream Stream;
    {
      // The inner block destroys the writer before bytesOf looks at the stream, so whatever it
      // still buffers has been written out by then.
      TWriter Writer(&Stream);
      Items.WriteData(&Writer);
    }
    put("image_filters", QString::number(++N), bytesOf(Stream));
  }
}

// The language texts component is streamed once in binary form. Those bytes serve two harnesses,
// and their conversion to text gives a third seed.
void componentStreams() {
  TGridLibLanguageConsts Texts(nullptr);
  TMemoryStream Binary, Text;
  Binary.WriteComponent(&Texts);
  put("translation", QStringLiteral("binary"), bytesOf(Binary));
  put("component_stream", QStringLiteral("binary"), bytesOf(Binary));
  // Writing left the position at the end; the conversion reads from the current position and would
  // find nothing there.
  Binary.SetPosition(0);
  ObjectBinaryToText(&Binary, &Text);
  put("component_stream", QStringLiteral("text"), bytesOf(Text));
  // Written by hand to have what the language component need not show: an object nested in another
  // and a negative property value.
  put("component_stream", QStringLiteral("collection"),
      "object Owner: TComponent\r\n  Tag = 7\r\n  object Child: TComponent\r\n    Tag = -1\r\n  end\r\nend\r\n");
}

// A 5 by 3 bitmap with its two left columns red, saved as BMP and as JPEG, and both files given to
// the three picture harnesses.
void pictures() {
  TBitmap Bitmap;
  Bitmap.SetSize(5, 3);
  Bitmap.Canvas()->Brush()->SetColor(clRed);
  Bitmap.Canvas()->FillRect(Rect(0, 0, 2, 3));
  TMemoryStream Bmp, Jpeg;
  Bitmap.SaveToStream(&Bmp);
  TJPEGImage Jpg;
  // The JPEG image takes its pixels from Bitmap, so the drawing above has to be finished first.
  Jpg.Assign(&Bitmap);
  Jpg.SaveToStream(&Jpeg);
  for (const char* Harness : {"picture_file", "picture_blob", "dbimage_roundtrip"}) {
    put(Harness, QStringLiteral("bitmap.bmp"), bytesOf(Bmp));
    put(Harness, QStringLiteral("photo.jpg"), bytesOf(Jpeg));
  }
}

void richTexts() {
  TRichCharFormat Bold;
  Bold.Bold = true;
  Bold.FontName = QStringLiteral("Times New Roman");
  Bold.Color = clRed;
  // The line feed splits the text into two paragraphs, which the Paragraphs[1] settings below rely
  // on. The tab, the Cyrillic words and the accented letter make the writer handle more than plain
  // ASCII.
  TRichDocument Document = PlainTextToRichDocument(QString::fromUtf8("Heart failure\nАритмия у детей\tè"), Bold);
  Document.Paragraphs[0].Alignment = TRichAlignment::Center;
  Document.Paragraphs[1].LeftIndent = 720;
  Document.Paragraphs[1].Bullet = true;
  put("rtf", QStringLiteral("written.rtf"), WriteRtf(Document));
}

// A drawing of the kinds the chart and the picture editor record, kept by
// both writers.
void metafiles() {
  TMetafile Metafile;
  Metafile.SetWidth(120);
  Metafile.SetHeight(80);
  {
    // The canvas lives only in this block. As in the VCL, a metafile canvas hands its recording to
    // the metafile when it is destroyed, so saving inside the block would miss the drawing.
    TMetafileCanvas Canvas(&Metafile, nullptr);
    Canvas.Brush()->SetColor(clYellow);
    Canvas.Rectangle(5, 5, 60, 40);
    Canvas.Pen()->SetColor(clBlue);
    Canvas.Ellipse(30, 20, 110, 75);
    const TPoint Line[] = {{0, 79}, {40, 10}, {80, 60}, {119, 0}};
    Canvas.Polyline(Line);
    Canvas.Font()->SetColor(clRed);
    Canvas.TextOut(10, 50, QStringLiteral("Chart"));
    TBitmap Marker;
    Marker.SetSize(6, 4);
    Marker.Canvas()->Brush()->SetColor(clTeal);
    Marker.Canvas()->FillRect(Rect(0, 0, 3, 4));
    // Stretches the 6 by 4 marker over a 30 by 20 rectangle, which puts a bitmap record among the
    // vector ones.
    Canvas.StretchDraw(Rect(70, 5, 100, 25), &Marker);
  }
  // The same recording is saved twice, and the Enhanced switch alone picks between the EMF and the
  // WMF writer.
  for (bool Enhanced : {true, false}) {
    Metafile.SetEnhanced(Enhanced);
    TMemoryStream Stream;
    Metafile.SaveToStream(&Stream);
    const QString Name = Enhanced ? QStringLiteral("drawing.emf") : QStringLiteral("drawing.wmf");
    put("metafile", Name, bytesOf(Stream));
    // resized to 200x150 and to no height
    put("metafile_roundtrip", Name, QByteArray("\xC8\x96") + bytesOf(Stream));
    // Width 120 and height 0. The length 2 is needed: without it the array would end at the zero
    // byte and lose the height.
    put("metafile_roundtrip", QStringLiteral("flat-") + Name, QByteArray("\x78\0", 2) + bytesOf(Stream));
  }
}

// The catalog grid's layout as the grid writes it, columns moved, sized,
// hidden and sorted.
void gridLayouts() {
  const TCatalogTable Table = NewTable();
  OpenCatalogTable(*Table);
  TDataSource Source(nullptr);
  Source.SetDataSet(Table.get());
  // Created without an owner, hence the explicit Free below. That call comes while Source and
  // Table, which the grid refers to, still exist.
  auto* Grid = CreateGridEh<TDBGridEh>(nullptr);
  Grid->SetDataSource(&Source);
  Grid->Columns()->AddAllColumns(true);
  Grid->Columns()->Items(1)->SetWidth(140);
  // Moving a column shifts the indexes: 0, 1, 2 become 2, 0, 1. Columns 3 and 4 keep their places,
  // so the two lines below still reach them, while the column widened above now stands at index 2.
  Grid->Columns()->Items(2)->SetIndex(0);
  Grid->Columns()->Items(3)->SetVisible(false);
  Grid->Columns()->Items(4)->Title()->SetSortMarker(smDownEh);
  // The grid saves to a named file and not to a stream, so the layout passes through a temporary
  // file in Root, which is removed at the end. Root exists by then because main runs other seed
  // functions first, and their put calls create it.
  const String File = Root + QStringLiteral("/layout.ini");
  Grid->SaveGridLayoutIni(File, QStringLiteral("dbgrCatalog"), true);
  Grid->Free();
  QFile Saved(File);
  Saved.open(QIODevice::ReadOnly);
  const QByteArray Layout = Saved.readAll();
  put("grid_layout", QStringLiteral("layout.ini"), Layout);
  put("grid_layout_roundtrip", QStringLiteral("layout.ini"), Layout);
  Saved.remove();
}

// An archive with one entry for each method: 7 bytes stored, and 2000 bytes (10 characters
// repeated 200 times) deflated, which shrink well. The second name has a folder in it.
void archives() {
  TMemoryStream Archive, Small, Large;
  Small.WriteBuffer("catalog", 7);
  const QByteArray Repeated = QByteArray("reference ").repeated(200);
  Large.WriteBuffer(Repeated.constData(), Repeated.size());
  {
    TZipFile Zip;
    Zip.Open(&Archive, zmWrite);
    Zip.Add(&Small, QStringLiteral("stored.txt"), zcStored);
    Zip.Add(&Large, QStringLiteral("folder/deflated.sqlite"), zcDeflate);
    // Closing writes the zip's central directory, without which a reader finds no entries, so it
    // must come before bytesOf.
    Zip.Close();
  }
  put("zip", QStringLiteral("backup.zip"), bytesOf(Archive));
}

}  // namespace

// Line-family charts (line_draw_fuzz.cpp): every series kind with plain
// options, then the first with each option bit alone, over a few points.
void lineDraws() {
  constexpr int KindCount = 14, OptionBits = 7;
  QByteArray Points;
  for (const double V : {0.0, 1.0, 1.0, 3.0, 2.0, 2.0, 3.0, 5.0, 4.0, 0.5}) {
    char Bytes[sizeof V];
    // Fixes the byte order, so the seeds come out the same on a big-endian machine.
    qToLittleEndian(V, Bytes);
    Points.append(Bytes, sizeof Bytes);
  }
  auto Put = [&](int Kind, int Options) {
    const QByteArray Header{char(Kind), char(Options)};
    put("line_draw", QStringLiteral("kind%1-options%2").arg(Kind).arg(Options, 2, 16, QLatin1Char('0')), Header + Points);
  };
  for (int Kind = 0; Kind < KindCount; ++Kind) Put(Kind, 0);
  // The option values run from 1 to 64, so no name clashes with the plain kind 0 of the loop
  // above. Bit 4 gives "kind0-options10", the options being two hex digits.
  for (int Bit = 0; Bit < OptionBits; ++Bit) Put(0, 1 << Bit);
}

// Charts of crafted axis settings (axis_draw_fuzz.cpp): each switch alone,
// then each setting alone at an ordinary value.
void axisDraws() {
  constexpr int SwitchBits = 8;
  // The index of a value is its setting number, so the order matters: 5e5 stands at index 6 and is
  // written as setting 6.
  const double Ordinary[] = {10, 90, 20, 50, 2, 5, 5e5, 100, 5, 5, 6, 3, 2, 4, 20, 45, 30, 8, 12, 25};
  // A record takes nine bytes: the setting number, then the value as a little-endian double.
  auto Record = [](int Setting, double Value) {
    char Bytes[1 + sizeof Value]{char(Setting)};
    qToLittleEndian(Value, Bytes + 1);
    return QByteArray(Bytes, sizeof Bytes);
  };
  // These files are a single byte with one bit set, 01 to 80 in hex, and carry no setting record.
  for (int Bit = 0; Bit < SwitchBits; ++Bit)
    put("axis_draw", QStringLiteral("switch%1").arg(Bit), QByteArray(1, char(1 << Bit)));
  // The leading zero byte leaves all switches off, so a file is ten bytes long and changes one
  // setting only.
  for (int Setting = 0; Setting < int(std::size(Ordinary)); ++Setting)
    put("axis_draw", QStringLiteral("setting%1").arg(Setting), QByteArray(1, '\0') + Record(Setting, Ordinary[Setting]));
}

// Exit codes: 0 when all seeds are written, 2 for a wrong argument count, and 1 from put when a
// file cannot be written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  StartFuzzing();
  // The units must be started before the seed functions, which use their classes, and they stay up
  // until FinalizeUnits at the end.
  InitializeUnits({ChartMessagesUnit, CanvasUnit, FiltersUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh,
                   DBGridsUnitEh});
  Root = QString::fromLocal8Bit(argv[1]);
  memtableStreams();
  filterStreams();
  componentStreams();
  pictures();
  archives();
  richTexts();
  metafiles();
  gridLayouts();
  lineDraws();
  axisDraws();
  // Takes the full folder path because Root is private to this source file.
  SeriesDataSeeds(Root + QStringLiteral("/series_data"));
  texts("citation", {"Smith J, Jones K, Lee M, et al. Heart failure in children. Lancet. 2020;395(10220):123-9. "
                     "doi: 10.1016/S0140-6736(20)30001-1.",
                     "van Der Berg A. Report 12. Published online 2022. https://doi.org/10.1000/182",
                     "Иванов И.И. Аритмия у детей // Кардиология. 2019 Jan;12(3):45-9.",
                     "NICE. Hypertension in adults. Published 08/2019. Accessed 12 May 2023. Rev Esp Cardiol.2019.72(5)"
                     ":401-9. Chin J Epidemiol, 2019(5): 412-415. BMJ 2019:364:l1234. Blackwell; c2005:123-45."});
  // Used for two harnesses. The first text has a UTF-8 byte order mark, CR LF line ends and an ISO
  // date; the second has no mark, bare line feeds, a database name that is not valid UTF-8, a
  // shorter FirstPart and a dotted date.
  const auto SettingsTexts = {"\xEF\xBB\xBF[System]\r\nIsDriveSel=1\r\nLitCatalog=2\r\nFirstPart=3,110,360,530,640,12\r\n"
                             "[Font]\r\nPrintFontSize=12\r\nAbstractFontColor=#102030\r\n[Data]\r\nYear1=2001\r\n"
                             "[Save]\r\nInterval=14\r\nLastSaveDate=2024-05-19\r\n[Report]\r\nReferatOut=1\r\n",
                             "[System]\nFirstPart=5\nDataBase=\xe4\xe0\xed\xed\xfb\xe5.sqlite\n[Save]\nLastSaveDate=19.05.2024\n"};
  texts("settings", SettingsTexts);
  texts("settings_roundtrip", SettingsTexts);
  // Includes lines a reader must cope with: a comment, a value without a key, a key without an
  // equals sign, and blanks around a key and its value.
  const auto IniTexts = {"[A]\r\nKey=Value\r\nNumber=-12\r\nFloat=1.5e3\r\nDate=2024-02-29 12:30:00\r\n\r\n"
                         "[B]\r\n; note\r\nBool=1\r\n=empty\r\nNoValue\r\n",
                         "\xEF\xBB\xBF[Раздел]\nКлюч = значение \n[A]\nKey=second\n"};
  texts("inifile", IniTexts);
  texts("inifile_roundtrip", IniTexts);
  // The leading digit is part of the text, so the first byte is the character '0' (30 in hex) and
  // so on, unlike the raw values typed writes.
  texts("filter_expression", {"0[ID] > 1 AND [Title] LIKE '%fail%'", "1Year IN (2019, 2021) OR Title IS NULL",
                              "2UPPER(SUBSTRING(Title, 1, 3)) = 'HEA' AND Price * 2 >= -6.5",
                              "3Added > '2020-01-01' AND YEAR(Added) = 2021 AND NOT Read"});
  texts("memtable_expression", {"0[ID] > 1 AND [Title] LIKE '%fail%'", "1SUM(Price)",
                                "1COUNT(*) + MAX(Year) - AVG(ID)", "0TRIM(Title) <> '' OR Read = True"});
  // the text a paste splits; a VCLDBIF block needs a grid's columns to write
  texts("vcldbif", {"1\tb1\tc1\r\n2\tb2\tc2\r\n", "\"a\tb\"\tc\r\n\"unclosed\tx", "\t\t\t\r\n\r\n"});
  // the operand type (0 text, 1 number, 2 date, 3 yes/no; 36: text, begins with) and the typed text
  typed("stfilter", {{0, "> b AND < e"}, {1, ">= 5 OR <= -2.5"}, {2, "<> 2024-02-29"}, {3, "= True"},
                     {0, "!in ('a', 'it''s', b)"}, {36, "abc"}, {1, "not null"}, {0, "~ h%f_il"},
                     {0, "in (Smith J 'x', Lee K, 'O''Brien', b 'c' d, e)"}});
  // the mode (data type, style texts, cell indexes, font style) and rows of cells split at 1E and 1F
  typed("xml_spreadsheet", {{0, "Title\x1f" "Year\x1e" "Heart failure\x1f" "2019"},
                            {13, "a & b <c> \"q\"\x1f" "line\r\nnext\rlast\x1e" "\x01\x1f" "\xEF\xBF\xBE"},
                            {116, "\xD0\x90\xD1\x80\xD0\xB8\xD1\x82\xD0\xBC\xD0\xB8\xD1\x8F\x1f\x1f\x1e"}});
  texts("orderby", {"Year DESC, Title", "ID", "Title ASC, Added DESC, Price", "[Read] DESC"});
  texts("html_text", {"<b>Bold</B> text &lt;tag&gt; &amp;", "<FONT color=red size=+2>x</FONT><I>y</I>",
                      "line<br>next<p>para<u>under</u><s>strike</s>", "<img src=\"a.png\" width=10 height=5>"});
  // Edge values among ordinary ones: the smallest 32-bit integer, a double close to the largest, a
  // leap day in two notations, and a hex number between blanks.
  texts("conversions", {"-2147483648", "1 234,5", "1.5e308", "$12.34", "29.02.2024", "2024-02-29 23:59:59.999",
                        "12:30 PM", "true", " 0x1F "});
  // The last text asks for a field width of 2147483647, the largest 32-bit integer.
  texts("format", {"%d %s %.2f %x %5.3s %-8s|", "%*d %1:s %0:d %%", "#,##0.00;(#,##0.00);zero",
                   "yyyy-mm-dd hh:nn:ss.zzz dddd \"at\" am/pm", "%2147483647d"});
  FinalizeUnits();
  return 0;
}
