// Opening a reference's document and looking a text up on the web, for the
// main window and every window that shows a reference.
#pragma once

#include "platform/rtl/system.h"

class TSettings;

// The web search service (secure, without a trailing "/") and the literature
// database's home page.
inline constexpr QLatin1StringView WebSearchAddress{"https://duckduckgo.com"};
// The second web search service, for the editors' whole-title look-up
// (secure, without a trailing "/").
inline constexpr QLatin1StringView WebSearchAddress2{"https://www.google.com"};
// The public DOI resolver; a DOI appended to it names the document's page.
inline constexpr QLatin1StringView DoiResolverPrefix{"https://doi.org/"};
inline constexpr QLatin1StringView LiteratureHomeAddress{"https://pubmed.ncbi.nlm.nih.gov/"};

// Opens Target through the shell with Verb and ShowCmd.  A failure (a result
// of 32 or less) is shown in a message that names the target and the reason;
// answers whether the shell opened it.
bool ShellOpen(const String& Verb, const String& Target, Integer ShowCmd);

// The root of document drive Index: 0 "c:\", 1 "d:\" .. 6 "i:\", 7 "k:\",
// 8 "l:\" (no "j:\"); "" for any other index.
String DiskName(Integer Index);

// Where the document dialogs open: the chosen drive's root with IsDriveSel,
// else the catalog's folder, where relative document paths lie.
String DocumentDialogFolder(const TSettings& Settings);

// The file FileDoc names: with IsDriveSel everything up to and with its
// first "\" becomes the root of drive LitCatalogInt (a path without "\"
// gets the root in front); a path that is still relative ("lit/a.pdf") lies
// in the catalog's folder, Settings.CatalogFolder, so documents kept beside
// a catalog move with it.  "" for an empty FileDoc.
String DocumentPath(const String& FileDoc, const TSettings& Settings);

// Opens the document FileDoc through the shell, maximised (ShellOpen says
// a missing file).  "No file given" when there is none; a folder is said in
// a warning naming it, and nothing opens.
void ShowDoc(const String& FileDoc, const TSettings& Settings);

// The query of a web look-up from a memo: the selection when its trimmed text
// is not empty, else the whole text when its trimmed text is not empty, else
// "" (nothing to look up).  The query itself is never trimmed.
String WebLookupQuery(const String& SelText, const String& Text);

// Address (WebSearchAddress by default) + "/search?q=" + Query, the query
// percent-encoded as UTF-8 so that "&", "#" and blanks stay part of it.
String WebSearchURL(const String& Query, QLatin1StringView Address = WebSearchAddress);

// The address of a DOI: a text that already holds DoiResolverPrefix as it is;
// else DoiResolverPrefix + the DOI with every character a URL path cannot
// hold percent-encoded as UTF-8 ("/" kept).  "" for a blank DOI.  Doi is
// taken trimmed.
String DoiURL(const String& Doi);

// Opens WebSearchURL(Query) in the browser; nothing for an empty query.
void OpenWebSearch(const String& Query);

// The literature database's search for Term: LiteratureHomeAddress +
// "?term=" + Term percent-encoded as UTF-8, so that "&", "#" and blanks stay
// part of it.
String PubMedSearchURL(const String& Term);
// Opens PubMedSearchURL(Term) in the browser; nothing for an empty term.
void OpenPubMedSearch(const String& Term);
