/*
 * Converts colours to and from text, trims and recases strings, reads file sizes and version
 * numbers, and shows message and question boxes. The text and colour routines work on their
 * arguments alone. The boxes share two installed handlers: ShowMessageBox and AskQuestion try the
 * handler first and fall back to a platform box when it is empty. Kinds and button sets are
 * translated by small switch functions, and a question's result is reduced to an answer in which
 * anything unexpected refuses.
 */
#include "app/fcommon.h"

#include "platform/os/filesys.h"
#include "platform/os/program.h"
#include "platform/os/shell.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/dialogs.h"

#include <utility>

namespace {

constexpr int ColorDigits = 6;   // RRGGBB
constexpr int ChannelDigits = 2;
constexpr Char HexMark = u'#';

// Holds the one installed handler, built on first use. It is returned by reference so that
// SetMessageHandler can replace the same object that ShowMessageBox calls.
TMessageBoxHandler& messageHandler() {
  static TMessageBoxHandler Handler;
  return Handler;
}

TQuestionHandler& questionHandler() {
  static TQuestionHandler Handler;
  return Handler;
}

TMsgDlgType dialogType(TMessageKind Kind) {
  switch (Kind) {
    case TMessageKind::Warning: return mtWarning;
    case TMessageKind::Information: return mtInformation;
    case TMessageKind::Error: return mtError;
    case TMessageKind::Confirmation: return mtConfirmation;
    case TMessageKind::Plain: return mtCustom;
  }
  // Reached only by a value outside the enumeration, which is then treated like Plain.
  return mtCustom;
}

Integer iconFlag(TMessageKind Kind) {
  switch (Kind) {
    case TMessageKind::Warning: return MB_ICONWARNING;
    case TMessageKind::Information: return MB_ICONINFORMATION;
    case TMessageKind::Error: return MB_ICONERROR;
    case TMessageKind::Confirmation: return MB_ICONQUESTION;
    // Zero adds no bit when askTheBox joins the flags, so the box shows no icon.
    case TMessageKind::Plain: return 0;
  }
  return 0;
}

// The box's answer; anything but the accepting button refuses.
TMessageAnswer answerOf(TModalResult Result, TMessageButtons Buttons) {
  switch (Buttons) {
    case TMessageButtons::YesNo: return Result == mrYes ? TMessageAnswer::Yes : TMessageAnswer::No;
    case TMessageButtons::OKCancel: return Result == mrOk ? TMessageAnswer::OK : TMessageAnswer::Cancel;
    // Here No and Cancel are different answers, so No must be matched exactly; every other result,
    // such as closing the box, counts as Cancel.
    case TMessageButtons::YesNoCancel:
      if (Result == mrYes) return TMessageAnswer::Yes;
      return Result == mrNo ? TMessageAnswer::No : TMessageAnswer::Cancel;
  }
  return TMessageAnswer::Cancel;
}

// The buttons of a box, as a message box's flags and as dialog buttons with
// the refusing default.
struct TBoxButtons {
  // Flags serve the box with a caption; Buttons and Default serve the one without. Both must
  // describe the same set, since answerOf reads either result by that set.
  Integer Flags;
  TMsgDlgButtons Buttons;
  TMsgDlgBtn Default;
};

TBoxButtons boxButtons(TMessageButtons Buttons) {
  switch (Buttons) {
    case TMessageButtons::YesNo: return {MB_YESNO, {mbYes, mbNo}, mbNo};
    case TMessageButtons::OKCancel: return {MB_OKCANCEL, mbOKCancel, mbCancel};
    case TMessageButtons::YesNoCancel: return {MB_YESNOCANCEL, mbYesNoCancel, mbNo};
  }
  return {MB_OKCANCEL, mbOKCancel, mbCancel};
}

// The default question: the refusing button is the default, so Esc, Enter
// or a run with no one to ask refuses.
TMessageAnswer askTheBox(TMessageKind Kind, const String& Caption, const String& Text, TMessageButtons Buttons) {
  const TBoxButtons Box = boxButtons(Buttons);
  // The second button is the refusing one in each set.
  if (!Caption.isEmpty())
    return answerOf(MessageBox(Text, Caption, Box.Flags | iconFlag(Kind) | MB_DEFBUTTON2), Buttons);
  // MessageDlg is given no caption, so this way is taken only when the caller left it empty.
  return answerOf(MessageDlg(Text, dialogType(Kind), Box.Buttons, 0, Box.Default), Buttons);
}

bool isWordDelimiter(Char C) {
  return CharInSet(C, {u'\t', u'\n', u'\r', u' ', u'"', u'(', u')', u',', u'.', u'/', u':', u';', u'[', u']',
                       u'\\', u'{', u'}'});
}

// One channel of a colour text: the pair read as if it followed a "$".
Integer hexChannel(const String& Digits, int Index) {
  // Index counts from 1. For "FF8000" and index 3 the pair is "80", read as "$80", which is 128. A
  // pair that is not hexadecimal makes StrToInt raise EConvertError, which passes to the caller.
  return StrToInt(u'$' + Copy(Digits, Index, ChannelDigits));
}

}  // namespace

String ColorToHexText(TColor Color) {
  // Each channel is padded to two digits, so the text always has seven characters: red 255, green
  // 128, blue 0 gives "#FF8000".
  const Integer Rgb = ColorToRGB(Color);
  return HexMark + IntToHex(gdi::GetRValue(Rgb), ChannelDigits) + IntToHex(gdi::GetGValue(Rgb), ChannelDigits) +
         IntToHex(gdi::GetBValue(Rgb), ChannelDigits);
}

TColor HexTextToColor(const String& Text) {
  const String Digits = Text.startsWith(HexMark) ? DeleteAllChars(Text, HexMark) : Text;
  // Checked after the marks are removed, so "#12345" fails with five digits. The message quotes
  // the text as it was passed in.
  if (Length(Digits) < ColorDigits)
    throw EConvertError(
        QStringLiteral("'%1' is not a valid colour text: \"#\" and six hexadecimal digits expected").arg(Text));
  const Integer Red = hexChannel(Digits, 1);
  const Integer Green = hexChannel(Digits, 3);
  const Integer Blue = hexChannel(Digits, 5);
  // Red sits in the lowest byte and blue in the third, the reverse of the text's order. "#FF8000"
  // gives 255 + 128 * 256 + 0 = 33023.
  return Red + Green * 256 + Blue * 65536;
}

String TextBefore(const String& Text, const String& SubText) {
  // Pos counts from 1 and answers 0 when nothing is found. For "ab;cd" and ";" it is 3, so two
  // characters are copied; a match at the very start gives empty text.
  const int P = Pos(SubText, Text);
  return P > 0 ? Copy(Text, 1, P - 1) : Text;
}

String DeleteAllChars(const String& Text, Char C) {
  String Result = Text;
  Result.remove(C);
  return Result;
}

String DeleteFirstText(const String& Text, const String& SubText) {
  String Result = Text;
  const int P = Pos(SubText, Result);
  // Works on the copy and removes one occurrence only: "a-b-c" without "-" becomes "ab-c".
  if (P > 0) Delete(Result, P, Length(SubText));
  return Result;
}

void LowerCaseText(String& Text) {
  if (!Trim(Text).isEmpty()) Text = AnsiLowerCase(Text);
}

// Keeps just the first character of the upper-cased text, since the result has to fit in one Char.
Char UpperCaseChar(Char C) { return AnsiUpperCase(String(C)).at(0); }

String CapitalizeWords(const String& Text) {
  String Result = Text;
  // The first character is addressed directly below, so empty text has to leave here.
  if (Result.isEmpty()) return Result;
  LowerCaseText(Result);
  Result[0] = UpperCaseChar(Result[0]);
  // Looks at the character before each position, so a delimiter at the end starts nothing. "o'neil
  // (USA)" is first lowered to "o'neil (usa)" and ends as "O'neil (Usa)".
  for (qsizetype I = 1; I < Result.size(); ++I)
    if (isWordDelimiter(Result[I - 1])) Result[I] = UpperCaseChar(Result[I]);
  return Result;
}

Int64 FileSizeBytes(const String& FileName) { return FileSize(FileName); }

void GetExeVersion(const String& FileName, Integer& Major, Integer& Minor, Integer& Release, Integer& Build) {
  Cardinal MS = 0;
  Cardinal LS = 0;
  // Thrown before any output is written, so the caller's four numbers keep their old values on
  // failure.
  if (!GetFileVersion(FileName, MS, LS)) throw Exception(QStringLiteral("Cannot read the file version of ") + FileName);
  // Each 32-bit half packs two numbers, the upper 16 bits first: an MS of 0x00020005 gives major 2
  // and minor 5.
  Major = Integer(MS >> 16);
  Minor = Integer(MS & 0xFFFF);
  Release = Integer(LS >> 16);
  Build = Integer(LS & 0xFFFF);
}

String VersionNumbers() {
  Integer Major = 0, Minor = 0, Release = 0, Build = 0;
  GetExeVersion(ExecutablePath(), Major, Minor, Release, Build);
  return QStringLiteral("%1.%2.%3.%4").arg(Major).arg(Minor).arg(Release).arg(Build);
}

void ReportFailedOpeners() {
  SetOpenerFailedHandler([](const String& Target, Integer Status) {
    // Goes through ShowMessageBox, so an installed message handler receives this warning too. Both
    // values are passed in one arg call, so a "%2" inside the target is not mistaken for a
    // placeholder.
    ShowMessageBox(TMessageKind::Warning,
                   QStringLiteral("Cannot open %1: no program took it (the opener ended with status %2).")
                       .arg(Target, QString::number(Status)));
  });
}

String CopiedToSampleText(int Copied, int Holds) {
  return QStringLiteral("Copied to the sample: %1 %2; it holds %3.")
      .arg(Copied)
      .arg(Copied == 1 ? QStringLiteral("reference") : QStringLiteral("references"))
      .arg(Holds);
}

// Raises the exception of GetExeVersion when the running program's version cannot be read.
String VersionLine() { return String(ProductName) + QStringLiteral(", version ") + VersionNumbers(); }

void ShowMessageBox(TMessageKind Kind, const String& Text) {
  if (messageHandler()) {
    messageHandler()(Kind, Text);
    return;
  }
  MessageDlg(Text, dialogType(Kind), TMsgDlgButtons{mbOK}, 0);
}

TMessageBoxHandler SetMessageHandler(TMessageBoxHandler Handler) {
  // Handing back the old handler lets a caller install its own for a while and restore the former
  // one afterwards.
  return std::exchange(messageHandler(), std::move(Handler));
}

TMessageAnswer AskQuestion(TMessageKind Kind, const String& Text, TMessageButtons Buttons, const String& Caption) {
  // The handler's answer is returned as it is, without checking that it belongs to Buttons, so a
  // handler must answer from the set it was given.
  if (questionHandler()) return questionHandler()(Kind, Caption, Text, Buttons);
  return askTheBox(Kind, Caption, Text, Buttons);
}

TQuestionHandler SetQuestionHandler(TQuestionHandler Handler) {
  return std::exchange(questionHandler(), std::move(Handler));
}
