/*
 * Puts the clipboard's session rules on top of a store that can be swapped. Writes gather in
 * FItems while a session is open and reach the store in one call when the last Close runs; reads
 * go to the store until the session makes its first change, then to FItems. Named formats pass
 * through one registry, which the Qt store also uses to turn ids into MIME types and back. Missing
 * text formats are made on read from a stored one. InitializeClipboard has to run before the
 * registry or Clipboard() is used, and FinalizeClipboard ends their use.
 */
#include "platform/ui/windowing/clipbrd.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cassert>

namespace {

// The OEM code page that goes with the ANSI one: DOS Cyrillic beside Windows
// Cyrillic, the US DOS page beside Western.
TEncoding* oemEncoding() {
  // An ANSI page other than Windows Cyrillic gets the US DOS page, not just the Western one.
  return TEncoding::GetEncoding(DefaultSystemCodePage() == CP_WINCYRILLIC ? CP_DOSCYRILLIC : CP_DOSUS);
}

// ---------------------------------------------------------------------------
// text blocks

bool isTextFormat(Word Format) {
  return Format == CF_TEXT || Format == CF_OEMTEXT || Format == CF_UNICODETEXT;
}

// The text of a text block, up to its first zero character.
String textOfBlock(Word Format, const QByteArray& Data) {
  // Unicode blocks are read as pairs, low byte first, so the bytes 41 00 00 00 give "A". A single
  // byte left over at the end is ignored, and a block without a terminating zero is read to its
  // end.
  if (Format == CF_UNICODETEXT) {
    String Text;
    for (qsizetype I = 0; I + 1 < Data.size(); I += 2) {
      // The Byte casts keep a char of $80 or more from being sign-extended into the high half: 10
      // 04 gives $0410.
      const auto Unit = char16_t(Byte(Data[I]) | Byte(Data[I + 1]) << 8);
      if (Unit == 0) break;
      Text += QChar(Unit);
    }
    return Text;
  }
  // Code page text is cut at the first zero byte before decoding, so anything after the terminator
  // stays out of the string.
  const qsizetype Zero = Data.indexOf('\0');
  const QByteArray Bytes = Zero < 0 ? Data : Data.left(Zero);
  return AnsiString(Bytes, Format == CF_TEXT ? DefaultSystemCodePage() : oemEncoding()->CodePage()).ToString();
}

// Text as a block of a text format, with its terminating zero.
QByteArray blockOfText(Word Format, const String& Text) {
  // The reverse of textOfBlock. Each UTF-16 unit is written low byte first, so U+0410 becomes 10
  // 04, and the reserved size counts one more unit for the terminator.
  if (Format == CF_UNICODETEXT) {
    QByteArray Data;
    Data.reserve((Text.size() + 1) * 2);
    for (const QChar C : Text) Data.append(char(C.unicode() & 0xFF)).append(char(C.unicode() >> 8));
    return Data.append(2, '\0');
  }
  const TBytes Encoded = (Format == CF_TEXT ? TEncoding::ANSI() : oemEncoding())->GetBytes(Text);
  QByteArray Data(reinterpret_cast<const char*>(Encoded.data()), qsizetype(Encoded.size()));
  return Data.append('\0');
}

// The text format a synthesized block is made from, among Formats.
std::optional<Word> textSource(const std::vector<Word>& Formats) {
  // The order of this list is the preference, whatever order the formats were stored in: Unicode
  // first, since it needs no code page.
  for (const Word Candidate : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
    if (std::find(Formats.begin(), Formats.end(), Candidate) != Formats.end()) return Candidate;
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// bitmap blocks

QByteArray bitmapBlock(TBitmap* Bitmap) {
  TMemoryStream Stream;
  Bitmap->SaveToStream(&Stream);
  // QByteArray copies the bytes here, so the block outlives Stream and its memory.
  return QByteArray(static_cast<const char*>(Stream.Memory()), Stream.Size());
}

// Loads a CF_BITMAP block into Bitmap; bad bytes raise EInvalidGraphic.
void loadBitmapBlock(TBitmap* Bitmap, const QByteArray& Data) {
  TMemoryStream Stream;
  Stream.Write(Data.constData(), Integer(Data.size()));
  // Writing leaves the position at the end, so without the rewind the load would find nothing to
  // read.
  Stream.SetPosition(0);
  Bitmap->LoadFromStream(&Stream);
}

// ---------------------------------------------------------------------------
// registry

constexpr qsizetype MaxFormatNameLength = 255;

// Two views of the same names, which have to grow together. Names are appended and not removed or
// reordered while the registry lives, because a name's position is its id.
struct TFormatRegistry {
  QStringList Names;              // index = id - FirstRegisteredClipboardFormat
  QHash<String, Word> IdsByKey;   // key: the name upper-cased
};

// Both globals are set between InitializeClipboard and FinalizeClipboard and null outside that
// span.
TFormatRegistry* GRegistry = nullptr;
TClipboard* GClipboard = nullptr;

TFormatRegistry& registry() {
  assert(GRegistry && "the ui unit is not initialized");
  return *GRegistry;
}

// ---------------------------------------------------------------------------
// the Qt store

// Names whose content other programs know under a MIME type of their own.
constexpr const char* RichTextFormatName = "Rich Text Format";
constexpr const char* CsvFormatName = "Csv";
constexpr const char* RtfMimeType = "text/rtf";
constexpr const char* CsvMimeType = "text/csv";
constexpr const char* EmfMimeType = "image/emf";
constexpr QLatin1String NamedMimePrefix("application/x-qt-windows-mime;value=\"");

// For "Csv" this gives application/x-qt-windows-mime;value="Csv"; nameOfMimeType undoes it.
String namedMimeType(const String& Name) { return NamedMimePrefix + Name + u'"'; }

// The registered name a MIME type carries; "" for other types.
String nameOfMimeType(const String& MimeType) {
  if (!MimeType.startsWith(NamedMimePrefix) || !MimeType.endsWith(u'"')) return {};
  // Drops the prefix and the closing quote. With "Csv" the type has 41 characters and the prefix
  // 37, so 41 - 37 - 1 = 3 characters remain.
  return MimeType.mid(NamedMimePrefix.size(), MimeType.size() - NamedMimePrefix.size() - 1);
}

// The MIME type other programs use for a registered name; "" for none.
String aliasMimeType(const String& Name) {
  // Names are compared without regard to case, as the registry does, so a format registered as
  // "CSV" still finds its alias.
  if (SameText(Name, RichTextFormatName)) return RtfMimeType;
  if (SameText(Name, CsvFormatName)) return CsvMimeType;
  return {};
}

// Keeps no content of its own: each read asks Qt for the current MIME data, so what another
// program has put there since is seen at once.
class TQtClipboardBackend : public TClipboardBackend {
public:
  std::vector<Word> Formats() override {
    std::vector<Word> Result;
    const QMimeData* Mime = mimeData();
    if (!Mime) return Result;
    // Zero, which the registry answers when it cannot give an id, is left out. So are repeats,
    // since one format can appear both under its named type and under its alias, as RTF does.
    auto add = [&](Word Format) {
      if (Format && std::find(Result.begin(), Result.end(), Format) == Result.end()) Result.push_back(Format);
    };
    // The order of the MIME types becomes the order of the formats. A name not met before is
    // registered on the way, so listing the formats can add to the registry.
    for (const String& Type : Mime->formats()) {
      if (Type == u"text/plain" && Mime->hasText()) add(CF_UNICODETEXT);
      else if (const String Name = nameOfMimeType(Type); !Name.isEmpty()) add(RegisterClipboardFormat(Name));
      else if (Type == RtfMimeType) add(RegisterClipboardFormat(RichTextFormatName));
      else if (Type == CsvMimeType) add(RegisterClipboardFormat(CsvFormatName));
    }
    // Text and images may come under other types (UTF8_STRING, image/png).
    if (Mime->hasText()) add(CF_UNICODETEXT);
    if (Mime->hasImage()) add(CF_BITMAP);
    if (Mime->hasFormat(EmfMimeType)) add(CF_ENHMETAFILE);
    return Result;
  }

  // Of the text formats this answers Unicode alone. CF_TEXT and CF_OEMTEXT have no registered name
  // and end as nullopt, and TClipboard then makes them from the Unicode block.
  std::optional<QByteArray> Data(Word Format) override {
    const QMimeData* Mime = mimeData();
    if (!Mime) return std::nullopt;
    if (Format == CF_UNICODETEXT) {
      if (!Mime->hasText()) return std::nullopt;
      return blockOfText(CF_UNICODETEXT, Mime->text());
    }
    if (Format == CF_BITMAP) {
      const QImage Image = qvariant_cast<QImage>(Mime->imageData());
      // A clipboard without an image yields a null QImage, which counts as the format being
      // absent.
      if (Image.isNull()) return std::nullopt;
      TBitmap Bitmap;
      Bitmap.SetImage(Image);
      return bitmapBlock(&Bitmap);
    }
    if (Format == CF_ENHMETAFILE) {
      if (!Mime->hasFormat(EmfMimeType)) return std::nullopt;
      return Mime->data(EmfMimeType);
    }
    const String Name = GetClipboardFormatName(Format);
    if (Name.isEmpty()) return std::nullopt;
    // The named type is tried before the alias because it holds the exact bytes that were set
    // under that name.
    if (Mime->hasFormat(namedMimeType(Name))) return Mime->data(namedMimeType(Name));
    if (const String Alias = aliasMimeType(Name); !Alias.isEmpty() && Mime->hasFormat(Alias)) return Mime->data(Alias);
    return std::nullopt;
  }

  // The MIME data is built completely before Qt gets it. If a bitmap block turns out to be bad,
  // the exception leaves here with the system clipboard still holding its former content.
  void SetContents(const TClipboardItems& Items) override {
    auto Mime = std::make_unique<QMimeData>();
    // Several text blocks become one text, taken from the preferred format; the loop below passes
    // over them because they have no registered name.
    if (const std::optional<Word> Source = textSource(formatsOf(Items)))
      Mime->setText(textOfBlock(*Source, dataOf(Items, *Source)));
    for (const TClipboardItem& Item : Items) {
      if (Item.Format == CF_BITMAP) {
        TBitmap Bitmap;
        // Qt wants an image rather than BMP bytes, so the block is decoded here; Data encodes it
        // again on read.
        loadBitmapBlock(&Bitmap, Item.Data);
        Mime->setImageData(Bitmap.Image());
        continue;
      }
      if (Item.Format == CF_ENHMETAFILE) {
        Mime->setData(EmfMimeType, Item.Data);
        continue;
      }
      const String Name = GetClipboardFormatName(Item.Format);
      if (Name.isEmpty()) continue;
      Mime->setData(namedMimeType(Name), Item.Data);
      if (const String Alias = aliasMimeType(Name); !Alias.isEmpty()) Mime->setData(Alias, Item.Data);
    }
    // The QClipboard takes ownership of the MIME data, hence the release. With no items it
    // receives an empty object, which is how Clear reaches the system.
    clipboard()->setMimeData(Mime.release());
  }

private:
  static QClipboard* clipboard() {
    assert(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && "the Qt clipboard needs a QGuiApplication");
    return QGuiApplication::clipboard();
  }
  static const QMimeData* mimeData() { return clipboard()->mimeData(); }

  static std::vector<Word> formatsOf(const TClipboardItems& Items) {
    std::vector<Word> Formats;
    for (const TClipboardItem& Item : Items) Formats.push_back(Item.Format);
    return Formats;
  }
  static QByteArray dataOf(const TClipboardItems& Items, Word Format) {
    const auto It = std::find_if(Items.begin(), Items.end(), [&](const TClipboardItem& I) { return I.Format == Format; });
    return It == Items.end() ? QByteArray() : It->Data;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// registry

Word RegisterClipboardFormat(const String& Name) {
  // Known names are looked up before the check for free ids, so they keep their answer when the
  // registry is full.
  if (Name.isEmpty() || Name.size() > MaxFormatNameLength) return 0;
  TFormatRegistry& R = registry();
  const String Key = AnsiUpperCase(Name);
  if (const auto It = R.IdsByKey.constFind(Key); It != R.IdsByKey.constEnd()) return *It;
  // $10000 - $C000 leaves room for 16384 names.
  const qsizetype Free = 0x10000 - FirstRegisteredClipboardFormat;
  if (R.Names.size() >= Free) return 0;
  // The size before the append is the new name's index. With the four names of InitializeClipboard
  // in place, the next one gets $C004.
  const auto Id = Word(FirstRegisteredClipboardFormat + R.Names.size());
  R.Names.append(Name);
  R.IdsByKey.insert(Key, Id);
  return Id;
}

String GetClipboardFormatName(Word Format) {
  const TFormatRegistry& R = registry();
  // The subtraction is signed, so a standard format falls below zero and out of range: CF_BITMAP
  // gives 2 - 49152 = -49150.
  const qsizetype Index = qsizetype(Format) - FirstRegisteredClipboardFormat;
  return Index >= 0 && Index < R.Names.size() ? R.Names[Index] : String();
}

// ---------------------------------------------------------------------------
// stores

std::vector<Word> TMemoryClipboardBackend::Formats() {
  std::vector<Word> Result;
  for (const TClipboardItem& Item : FItems) Result.push_back(Item.Format);
  return Result;
}

std::optional<QByteArray> TMemoryClipboardBackend::Data(Word Format) {
  for (const TClipboardItem& Item : FItems)
    if (Item.Format == Format) return Item.Data;
  return std::nullopt;
}

void TMemoryClipboardBackend::SetContents(const TClipboardItems& Items) {
  FItems = Items;
  ++FChangeCount;
}

std::unique_ptr<TClipboardBackend> MakeQtClipboardBackend() { return std::make_unique<TQtClipboardBackend>(); }

// ---------------------------------------------------------------------------
// TClipboard

TClipboard::TClipboard(std::unique_ptr<TClipboardBackend> Backend) : FBackend(std::move(Backend)) {
  assert(FBackend && "a clipboard needs a store");
}

TClipboard::~TClipboard() = default;

// Reduces the source to one graphic and stores it as a single block. A source that is neither a
// picture nor a graphic is left to the base class.
void TClipboard::Assign(TPersistent* Source) {
  TGraphic* Graphic = nullptr;
  if (auto* P = dynamic_cast<TPicture*>(Source))
    Graphic = P->Graphic();
  else if (!(Graphic = dynamic_cast<TGraphic*>(Source))) {
    TPersistent::Assign(Source);
    return;
  }
  if (!Graphic || Graphic->Empty()) {
    Clear();
    return;
  }
  if (auto* Metafile = dynamic_cast<TMetafile*>(Graphic)) {
    TMetafile Enhanced;
    // The enhanced form is set on a copy, so the caller's metafile keeps its own setting.
    Enhanced.Assign(Metafile);
    Enhanced.SetEnhanced(true);
    TMemoryStream Stream;
    Enhanced.SaveToStream(&Stream);
    SetAsHandle(CF_ENHMETAFILE,
                QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size())));
    return;
  }
  TBitmap Bitmap;
  Bitmap.Assign(Graphic);
  SetAsHandle(CF_BITMAP, bitmapBlock(&Bitmap));
}

// The new graphic is built in a local object and handed over once it has loaded, so bad bytes
// raise before the destination is touched.
void TClipboard::AssignTo(TPersistent* Dest) {
  auto* Picture = dynamic_cast<TPicture*>(Dest);
  auto* DestBitmap = dynamic_cast<TBitmap*>(Dest);
  if (!Picture && !DestBitmap) {
    TPersistent::AssignTo(Dest);
    return;
  }
  // Asks storedData rather than GetAsHandle, which could not tell a missing block from an empty
  // one.
  const std::optional<QByteArray> Block = storedData(CF_BITMAP);
  if (!Block && Picture) {
    if (const std::optional<QByteArray> Emf = storedData(CF_ENHMETAFILE)) {
      TMetafile Metafile;
      TBytesStream Stream(TBytes(Emf->begin(), Emf->end()));
      Metafile.LoadFromStream(&Stream);
      Picture->SetGraphic(&Metafile);
      return;
    }
  }
  if (!Block) throw EInvalidGraphic(QStringLiteral("Unsupported clipboard format"));
  TBitmap Bitmap;
  loadBitmapBlock(&Bitmap, *Block);
  if (Picture)
    Picture->SetGraphic(&Bitmap);
  else
    DestBitmap->Assign(&Bitmap);
}

void TClipboard::Open() {
  // Only the outermost Open starts afresh; a nested one must not forget changes already made in
  // the session.
  if (FOpenRefCount++ == 0) FEmptied = false;
}

void TClipboard::Close() {
  if (FOpenRefCount == 0) return;
  // An inner Close leaves the items pending, and a session that changed nothing does not write to
  // the store.
  if (--FOpenRefCount > 0 || !FEmptied) return;
  TClipboardItems Items;
  // The pending state is taken out and reset before the store is called, so if SetContents raises,
  // the clipboard is already closed and reads go to the store again.
  std::swap(Items, FItems);
  FEmptied = false;
  FBackend->SetContents(Items);
}

void TClipboard::Clear() {
  Open();
  FItems.clear();
  // Set after Open, which may have reset the flag. Close then hands over an empty list, or an
  // enclosing session goes on with no items.
  FEmptied = true;
  Close();
}

bool TClipboard::HasFormat(Word Format) {
  const std::vector<Word> Formats = allFormats();
  return std::find(Formats.begin(), Formats.end(), Format) != Formats.end();
}

Integer TClipboard::FormatCount() { return Integer(allFormats().size()); }

Word TClipboard::Formats(Integer Index) {
  const std::vector<Word> Formats = allFormats();
  return Index >= 0 && Index < Integer(Formats.size()) ? Formats[Index] : Word(0);
}

QByteArray TClipboard::GetAsHandle(Word Format) {
  // A stored block is returned byte for byte. Otherwise text is decoded from the preferred stored
  // format and encoded again: with CF_TEXT alone stored, asking for CF_OEMTEXT goes through a
  // Unicode string.
  if (std::optional<QByteArray> Stored = storedData(Format)) return *Stored;
  if (!isTextFormat(Format)) return {};
  const std::optional<Word> Source = textSource(storedFormats());
  if (!Source) return {};
  return blockOfText(Format, textOfBlock(*Source, storedData(*Source).value_or(QByteArray())));
}

void TClipboard::SetAsHandle(Word Format, const QByteArray& Data) {
  // Outside a session the count goes 0, 1, 0 and the Close writes to the store; inside one it goes
  // 1, 2, 1 and the block waits.
  Open();
  setItem(Format, Data);
  Close();
}

String TClipboard::AsText() { return textOfBlock(CF_UNICODETEXT, GetAsHandle(CF_UNICODETEXT)); }

void TClipboard::SetAsText(const String& Value) { SetAsHandle(CF_UNICODETEXT, blockOfText(CF_UNICODETEXT, Value)); }

std::unique_ptr<TClipboardBackend> TClipboard::SetBackend(std::unique_ptr<TClipboardBackend> Backend) {
  assert(Backend && "a clipboard needs a store");
  assert(FOpenRefCount == 0 && "the store changes while a session is open");
  std::swap(Backend, FBackend);
  return Backend;
}

std::vector<Word> TClipboard::storedFormats() {
  // Until the session's first change, readers still see the store's content. After it they see the
  // pending items, even if that is an empty list.
  if (!FEmptied) return FBackend->Formats();
  std::vector<Word> Result;
  for (const TClipboardItem& Item : FItems) Result.push_back(Item.Format);
  return Result;
}

std::optional<QByteArray> TClipboard::storedData(Word Format) {
  if (!FEmptied) return FBackend->Data(Format);
  for (const TClipboardItem& Item : FItems)
    if (Item.Format == Format) return Item.Data;
  return std::nullopt;
}

std::vector<Word> TClipboard::allFormats() {
  std::vector<Word> Formats = storedFormats();
  if (!textSource(Formats)) return Formats;
  // Missing text formats are appended in this fixed order: stored CF_TEXT and CF_BITMAP are listed
  // as CF_TEXT, CF_BITMAP, CF_UNICODETEXT, CF_OEMTEXT.
  for (const Word Text : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
    if (std::find(Formats.begin(), Formats.end(), Text) == Formats.end()) Formats.push_back(Text);
  return Formats;
}

void TClipboard::setItem(Word Format, const QByteArray& Data) {
  assert(FOpenRefCount > 0 && "sets run inside a session");
  // The first set of a session starts from an empty list, which is what makes it replace the old
  // content instead of adding to it.
  if (!FEmptied) {
    FItems.clear();
    FEmptied = true;
  }
  // A format set again keeps its place in the list and gets the new bytes, so there is one item
  // per format.
  const auto It = std::find_if(FItems.begin(), FItems.end(), [&](const TClipboardItem& I) { return I.Format == Format; });
  if (It != FItems.end())
    It->Data = Data;
  else
    FItems.push_back({Format, Data});
}

TClipboard* Clipboard() {
  assert(GClipboard && "the ui unit is not initialized");
  return GClipboard;
}

// ---------------------------------------------------------------------------
// unit

void InitializeClipboard() {
  // The registry comes first, as RegisterClipboardFormat works on it. The order of the names below
  // fixes their ids.
  GRegistry = new TFormatRegistry;
  // The formats the grid and export code exchange, so their ids are the same
  // in every run.
  for (const char* Name : {"VCLDBIF", CsvFormatName, RichTextFormatName, "XML Spreadsheet"})
    RegisterClipboardFormat(QString::fromLatin1(Name));
  GClipboard = new TClipboard(MakeQtClipboardBackend());
}

void FinalizeClipboard() {
  // The clipboard goes before the registry, since its store looks names up there.
  delete GClipboard;
  GClipboard = nullptr;
  delete GRegistry;
  GRegistry = nullptr;
}
