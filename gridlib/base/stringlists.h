// The library's own string list, so that the library's classes can name
// their lists apart from the platform's; it adds nothing.
#pragma once

#include "platform/rtl/stringlist.h"

class TStringListEh : public TStringList {
  RTL_CLASS(TStringListEh, TStringList)
public:
  using TStringList::TStringList;
};
