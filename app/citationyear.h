// The year rule of the citation parser: the publication year a citation
// gives, read from its text by the order of the evidence.
#pragma once

#include "platform/rtl/system.h"

// The year the citation Text gives.  Text is the citation as the parser
// stores it and as its parses would store it again and again: without
// every DOI with its mark, every list number at its start and every month
// token.  Its numeric character references ("&#160;") are read as the
// characters they stand for.  DoiResolverPrefix is the resolver address a
// DOI may be written after ("https://doi.org/"): the numbers of a word that
// holds a DOI, that address or a DOI's label are never the year; those of
// another web address ("...?BeginYear=2017") count only in step 6.
//
// A reprint named as the edition cited, after the original's year and its
// period ("Lectures. 1910. Reprint, New York: Dover, 1987."), gives the
// reprint's year at its place.  Else the year is, by the order of the
// evidence:
//   0. a markup's year field ("|year=2023"), else the first year the East
//      Asian word for "year" marks ("2020年第5期") outside a title in its
//      quotation marks ("《… 2021年 …》"), no later date and no decade
//      ("1920年代");
//   1. the four characters before the first ";" when they are a year from
//      1800 to CurrentYear + 1 and no page ("Lancet 2019;", not "12:1890;"
//      nor "2030;") before no word but a web address ("Report 2021;
//      WHO/UCN/TB/2021.3; ... Geneva, 2022." is a title's); else a year glued
//      to its edition's number at the citation's end ("Edinburgh 20053.",
//      "Edinburgh 32005."), else one glued to the pages or the article's
//      number before the semicolon that ends the citation ("86:657–82008;",
//      not "1880:012001;");
//   2. else the citation's own year by its structure (its author list, the
//      title after it and the source part after the title): a year that
//      opens the text and stands alone again before a sign ("2016
//      Tuberculosis surveillance in Europe 2015, 2016 ,"), else one closed
//      right after the author list ("Smith J (2015)", "Smith, J., 2009.",
//      "Smith J. 2009."), or the edition's after an original's there
//      ("Fairbairn, A. (1910) 1987.", "(1910/1987)", "[1910] (1987)",
//      "1987 (1910)", the label "Fairbairn (1910)1987 A. Fairbairn"), also
//      after an unknown author's mark ("o. A. 2015:", "(eds.)Anon (2009)",
//      "anonimo 2015:"), after the rest of the list that goes on after the
//      first author's period ("Hartmann F. Jens Schulze y Anja Weber
//      (2020).", "Pieter J. Mulder Ana Costa u. a. 2021."), after a name
//      joined to an author closed by its sign ("Jr. and Zebulon Talbot
//      2018:"), or as a sentence of its own with a publisher's name
//      before the title ("Brunner L. Humana, 2019. Isolation of");
//      a year older than 40 years there gives way to a
//      reprint's after a word and its comma or colon past the title
//      ("(1910). Lectures. New York: Dover, 1987."); else in
//      the source part the first where citations write it (the places of
//      step 3: "Eur Respir J, 2021, 57:",
//      "(2022)." after the pages, "// Журнал. 2020.", "London: RCN
//      Publishing, 2011: 45-52", "М.: Медиа, 2021. – 128 с."), else the
//      first there that stands alone ("Gesundheitswesen, 2019", "Brill,
//      1968)."), else the last reading of step 4 there ("pp .1998"); else
//      one written bare right after the author list ("Aasi J et al 2015
//      Advanced LIGO"), which may as well open the title ("Grundy SM, et
//      al. 2018 AHA/ACC Guideline on ..."), so it counts only where the
//      source part holds no year.  A year in the title, wherever it stands
//      ("2019 ESC Guidelines", "during March 2020", "(1972)", "OMS 2008",
//      "Surveillance in Europe 2014." of a citation that opens with its
//      title or with a corporate author and its comma ("World Health
//      Organization, Global Tuberculosis Report 2021, Geneva 2022."),
//      "‘Surveillance in Europe 2014’ (2015)" with its quoted one),
//      gives way to all of them, and a source's number before that bare
//      year and followed by another is its volume ("1880, 012001"; not
//      before an edition's ordinal, "2012 12th ed."), and so is an old one
//      before pages when that year follows the last initials ("Kurz M.
//      2015 Mitochondrial ... Subjects 1850, 2089–2097");
//   3. else the first year from 1800 to next year, whatever its age, where
//      citations write it: "(1971).", "68(2003 )091502", ", 1967." at the
//      end, with its period or without ("41: 512-580, 2020", not a page
//      after a year's comma, "1975, 1998"), "1985. 109(2)", "2019(5): 412", "BMJ 2019:364:l1234", a date
//      with a month's name ("November 6-10, 2006", not "19th September 2008
//      at the LHC"), "(Princeton: ..., 1999)", "Columbus, OH, 1996 (...)",
//      "(2015/10)", ". (2015) Biochimica" between the title and the
//      journal, before its volume and slash after a journal's name
//      ("Circulation 2018/138, afl. 13"), after a numbered edition ("12th
//      ed., 2012, Saunders"), after a title's word in lower case only
//      before a volume and its comma ("protocols 2019, 2001, 1–15"),
//      with a blank before its sign ("Medicine. 2019 ; 74(3)"); never
//      after a volume's or an
//      issue's label ("Vol. 1987", "No. 1987", "Report No.: 2003-17"); a
//      year in parentheses after a volume and its pages wins over the
//      volume ("1850, 2089 (2015)"), and an original's year in parentheses
//      after a title gives way to a later edition's at a year's place
//      outside parentheses ("Lectures (1910), New York: Dover, 1987."),
//      and one in parentheses after a later year and a word's comma or
//      period is the original's or the volume ("Dover, 1987 (1910)." and
//      "Conf Ser. 2021. (1880)." give the first), and an issue in
//      parentheses after its volume gives way to a later year right after
//      it ("115 (1987), 2019, p. 34", "115 (1987) (2019) 34-37"; not a page
//      that ends the text, "39 (1989) 1992."), as a smaller number
//      after a blank that ends the text is the pages ("Saunders, 2012
//      2001."); a title's year in
//      parentheses before its subtitle's colon gives way to one at a
//      year's place after it ("Declaration (1964): A Review, J Med Ethics,
//      2014."), and within a quoted title it is no place at all ("2016,
//      “Outcomes after the Guthrie test (1963): a cohort study”"), and so
//      does an old volume before its article or pages and the year after
//      them ("Conf Ser 1880, 012001, 2021", "1880 : 012001,
//      2021", "1880/2021, bls. 012001").  One in the
//      title counts here where the text shows no other place, and it
//      beats a number elsewhere, in a count or a later date ("(1978).
//      Outcomes in 2000 patients");
//   4. else, of the numbers of the last 40 years up to next year, the
//      first that stands alone, else the first that stands alone with a
//      date, a range or a publisher ("29/10/2010", "Heart J 41, 5/2020",
//      "1989-90", "London, 1998: Harcourt"), else the first anywhere (glued to a word too,
//      "Springer1998", "2004Report No.") that is no page, issue, part of a
//      longer number or later date (after a publisher's semicolon it is no
//      volume: "Library; 2004(Health"): the plain reading, which a number
//      there gets right far
//      more often than an older year beside it;
//   5. else an older year in parentheses before words, standing alone, or
//      with a date, a range or a publisher;
//   6. else a year of the web addresses, of the last 40 years first
//      ("http://www.nhs.uk/care/2019/malaria");
//   7. else anywhere a year may stand in the text;
//   8. else a year that may be one in the text from the mention of another
//      edition or work on ("Reprinted in", "Rpt.", "ristampa", "cited in",
//      "Also in", "Original work published");
//   9. else a year of a form no usual reading takes: before "年"
//      ("1936年"), after a volume and its slash ("Heart 101/2015,"), before
//      a volume and pages with their colons ("1895: 21: 221"), glued to an
//      edition's superscript number after a place or a publisher ("Oxford
//      62020.", "Press, 20206.") or to the pages before their semicolon
//      ("31:1701–82014;"), or to the volume in parentheses before the
//      pages' colon or after a colon ("198(1975):1998", "101:2015) 1204"),
//      or between a publisher's colon and the pages' ("Saunders: 2012:
//      2001–2009.");
//  10. else CurrentYear: no number of the text may be the year.
// A year within a name, between a word in lower case and a capitalised one
// ("Proceedings of the 2008 Nordic Conference"), stands alone nowhere; nor
// does a count within running text ("Outcomes in 2000 patients"), which
// counts in steps 4 and 7 only after every other number.  A number after a
// word of a later date (accessed, updated, epub, reissued, facsimile, "new
// edition", "mise à jour", "aktualisiert", "дата обращения", "actualizado",
// "aggiornato" ..., the medium's "Web." before a date), or in a date that
// closes the citation after a web address ("https://... (1 August
// 2022).", "https://..., Stand: 01.08.2022."), counts, past step 1,
// only where nothing else does, in steps 7 and 8: then it is the
// citation's ("J Neurophysiol. Epub 2012/05/18." gives 2012).  Time linear
// in the text's length.
Integer CitationYear(const String& Text, const String& DoiResolverPrefix, Integer CurrentYear);
