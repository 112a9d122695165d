// The look of hovered and selected chart elements: the settings the panel,
// the series, the legend and the series pointer each keep.
#pragma once

#include "chartlib/engine/textshape.h"

// How a hovered element is highlighted: red text and a translucent red frame
// three pixels wide.
class TTeeHover : public TCustomTextShape {
  RTL_CLASS(TTeeHover, TCustomTextShape)
public:
  explicit TTeeHover(TCustomTeePanel* AOwner = nullptr);
};

// Selection and hover settings of one element (a series, pointer, legend or
// chart, not owned); hidden until shown.
class TTeeSelected : public TCustomTextShape {
  RTL_CLASS(TTeeSelected, TCustomTextShape)
public:
  explicit TTeeSelected(TObject* AElement);
  ~TTeeSelected() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From other selection settings: the hover look, then the shape.
  void Assign(TPersistent* Source) override;

  TTeeHover* Hover() const { return FHover.get(); }
  void SetHover(TTeeHover* Value) { FHover->Assign(Value); }
  // -1: none.  A change redraws the element when it shows.
  Integer HoverIndex() const { return FHoverIndex; }
  void SetHoverIndex(Integer Value);
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  // Asks the element to redraw itself.
  void RepaintElement();

  TObject* IElement;

private:
  std::unique_ptr<TTeeHover> FHover;
  Integer FHoverIndex = -1;
  Integer FItemIndex = -1;
};
