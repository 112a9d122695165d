// The formatting-rule window Tfmreference "Rules for the design of
// bibliographic references": table `reference` (dmCatalog->fdqReference)
// filtered by the three radio groups (FilterRules), wrapped rows fitted to
// their text, odd rows cream.  The query stays open after the close.
#pragma once

#include "app/sidetables.h"

class TRadioGroup;

class Tfmreference : public TSideTableForm {
  RTL_CLASS(Tfmreference, TSideTableForm)
public:
  explicit Tfmreference(TComponent* AOwner);

  TRadioGroup* rgrpPaper = nullptr;  // "Medium": Paper (initial), Electronic, All
  TRadioGroup* rgrpGost = nullptr;   // "Standard": GOST 7.0.100-2018 (initial), GOST 7.0.5-2008, NLM, All
  TRadioGroup* rgrpDoc = nullptr;    // "Kind": Book ... Resource, All (initial)

  // The level, then the rules of the initial choices.
  void FormShow(TObject* Sender);
  // Stores the query and commits the level; the window stays open when that
  // fails.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void rgrpPaperClick(TObject* Sender);
  void rgrpGostClick(TObject* Sender);
  void rgrpDocClick(TObject* Sender);

private:
  TRadioGroup* addGroup(const char* Name, const char* Caption, std::initializer_list<const char*> Items,
                        Integer Initial, Integer Columns, void (Tfmreference::*Click)(TObject*));
  void filter();
};
