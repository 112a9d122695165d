// The given names a reader of a citation knows as such, which tell the
// order of names written in full ("Robert Whitfield" from "Whitfield
// Robert") where nothing else in the citation does.
#pragma once

#include "platform/rtl/system.h"

// Whether Word (without the signs around it) is a common given name of one
// of the languages a medical library meets, compared without case and
// diacritics ("María", "MARIA", "Сергей"); a hyphenated name is one when
// its parts are ("Jean-Pierre"), or when it is written as Korean and
// Chinese given names are, with a lower-case part after the hyphen
// ("Ji-hoon").  A name that is as often a surname ("Lee", "Wang") is none.
bool IsGivenName(QStringView Word);
