// Multi-level titles: captions split at "|" into levels, each leading part a
// super-title over the neighbouring columns whose captions begin with it,
// the last part the column's own title.  The tree's root holds the
// top-level nodes; every column has one leaf.
#pragma once

#include "gridlib/memtable/treelist.h"

#include <vector>

class TBaseColumnEh;
class TCustomDBGridEh;
class TSuperTitleEh;

RTL_ENUM(TDBGridMultiTitleNodeTypeEh, gmtnSuperTitleEh, gmtnColumnTitleEh, gmtnRootEh)

class TDBGridMultiTitleNodeEh : public TBaseTreeNodeEh {
  RTL_CLASS(TDBGridMultiTitleNodeEh, TBaseTreeNodeEh)
public:
  TDBGridMultiTitleNodeEh() = default;

  TDBGridMultiTitleNodeTypeEh NodeType() const { return FNodeType; }
  void SetNodeType(TDBGridMultiTitleNodeTypeEh Value) { FNodeType = Value; }
  TSuperTitleEh* SuperTitle() const { return FSuperTitle; }
  TBaseColumnEh* Column() const { return FColumn; }
  void SetColumn(TBaseColumnEh* Value) { FColumn = Value; }
  TDBGridMultiTitleNodeEh* Parent() const { return static_cast<TDBGridMultiTitleNodeEh*>(FParent); }
  TDBGridMultiTitleNodeEh* Items(Integer Index) const {
    return static_cast<TDBGridMultiTitleNodeEh*>(GetItem(Index));
  }
  TDBGridMultiTitleNodeEh* FirstChild() const { return Count() > 0 ? Items(0) : nullptr; }
  // The parent's next child; after the last one, the parent's first.
  TDBGridMultiTitleNodeEh* NextSibling() const;
  void SetText(const String& Value) { FText = Value; }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { FHeight = Value; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  Integer HeightPrn() const { return FHeightPrn; }
  void SetHeightPrn(Integer Value) { FHeightPrn = Value; }
  Integer WidthPrn() const { return FWidthPrn; }
  void SetWidthPrn(Integer Value) { FWidthPrn = Value; }
  // Room at the right of a leaf's text for the sort marker and filter button.
  Integer WIndent() const { return FWIndent; }
  void SetWIndent(Integer Value) { FWIndent = Value; }
  // The title painter's mark.
  bool Drawn() const { return FDrawn; }
  void SetDrawn(bool Value) { FDrawn = Value; }

  // The vertical line after the cell: 1 or 0 pixels.
  Integer VLineWidth = 0;

private:
  TSuperTitleEh* FSuperTitle = nullptr;
  TBaseColumnEh* FColumn = nullptr;
  TDBGridMultiTitleNodeTypeEh FNodeType = gmtnSuperTitleEh;
  bool FDrawn = false;
  Integer FHeight = 0;
  Integer FHeightPrn = 0;
  Integer FWidth = 0;
  Integer FWidthPrn = 0;
  Integer FWIndent = 0;
};

class TDBGridMultiTitleTreeListEh : public TTreeListEh {
  RTL_CLASS(TDBGridMultiTitleTreeListEh, TTreeListEh)
public:
  explicit TDBGridMultiTitleTreeListEh(TClass ItemClass = TDBGridMultiTitleNodeEh::StaticClass());

  TDBGridMultiTitleNodeEh* Root() const { return static_cast<TDBGridMultiTitleNodeEh*>(FRoot); }
  // One leaf per column, in collection order (filled by CreateFieldTree).
  const std::vector<TDBGridMultiTitleNodeEh*>& Leafs() const { return FLeafs; }

  // A new unattached node.
  TDBGridMultiTitleNodeEh* CreateChild(const String& AText, Integer AHeight, Integer AWidth);
  TDBGridMultiTitleNodeEh* Add(TDBGridMultiTitleNodeEh* AAfter, const String& AText, Integer AHeight,
                               Integer AWidth);
  TDBGridMultiTitleNodeEh* AddChild(TDBGridMultiTitleNodeEh* ANode, const String& AText, Integer AHeight,
                                    Integer AWidth, TNodeAttachModeEh Mode);
  Integer GetDepth(TDBGridMultiTitleNodeEh* ANode) const { return ANode->Level(); }
  // Groups the siblings AFrom .. ATo under a new node of that text whose
  // width spans theirs; raises "ATo not in level" for nodes of two parents.
  TDBGridMultiTitleNodeEh* Union(TDBGridMultiTitleNodeEh* AFrom, TDBGridMultiTitleNodeEh* ATo, const String& AText,
                                 Integer AHeight);
  // Rebuilds the tree from the grid's columns, visible or not.
  void CreateFieldTree(TCustomDBGridEh* AGrid);

private:
  TDBGridMultiTitleNodeEh* addLeaf(TCustomDBGridEh* AGrid, Integer Index);
  bool mergeOneRun();

  std::vector<TDBGridMultiTitleNodeEh*> FLeafs;
};

// Word N (from 1) of Text, words being separated by runs of Delimiters;
// empty, or position 0, when there is none.
Integer ExtractDelimitedWordPos(Integer N, const String& Text, const String& Delimiters);
String ExtractDelimitedWordAndPos(Integer N, const String& Text, const String& Delimiters, Integer& Pos);
String ExtractDelimitedWord(Integer N, const String& Text, const String& Delimiters);
