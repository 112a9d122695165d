// The navigator's and the search panel's small image lists: their counts
// and sizes, their pictures against what the library's image items draw,
// the forms without alpha, the choice by the visual styles and the lists the
// navigator is given.
#include "gridlib/services/navimagelists.h"

#include "gridlib/base/imageresources.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/gridresimages.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/services/navigatorpanel.h"
#include "gridlib/services/searchpanelcontrol.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/controls.h"
#include "tests/gridlib/services/exportfixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int Side = 10;

// Picture Index of List drawn over Background, as a 10 x 10 image.
QImage listPicture(TCustomImageList* List, int Index, TColor Background = clWhite) {
  TBitmap B;
  B.SetPixelFormat(pf24bit);
  B.SetSize(List->Width(), List->Height());
  B.Canvas()->Brush()->SetColor(Background);
  B.Canvas()->FillRect(TRect(0, 0, B.Width(), B.Height()));
  List->Draw(B.Canvas(), 0, 0, Index);
  return B.Image().convertToFormat(QImage::Format_RGB32);
}

TResourceImageItemEh* item(int Index) {
  TGridLibImageResources* R = GetGridLibImageResources();
  TResourceImageItemEh* Items[] = {
      R->GridScrollBarNavFirstImageItem(),   R->GridScrollBarNavPriorImageItem(),  R->GridScrollBarNavNextImageItem(),
      R->GridScrollBarNavLastImageItem(),    R->GridScrollBarNavInsertImageItem(), R->GridScrollBarNavDeleteImageItem(),
      R->GridScrollBarNavEditImageItem(),    R->GridScrollBarNavPostImageItem(),   R->GridScrollBarNavCancelImageItem(),
      R->GridScrollBarNavRefreshImageItem(), R->SearchPanelCancelSearchImageItem(), R->SearchPanelFindNextImageItem(),
      R->SearchPanelFindPriorImageItem(),    R->SearchPanelMenuImageItem(),        R->SearchPanelFilterImageItem()};
  return Items[Index];
}

// The item's 12-pixel picture over white, brought down to 10 pixels by Qt's
// own smooth scaling.
QImage itemPicture(int Index, bool Disabled) {
  auto* Source = dynamic_cast<TBitmap*>(item(Index)->GetGraphic(TSize{12, 12}, 1.0, Disabled));
  QImage Over(Source->Width(), Source->Height(), QImage::Format_RGB32);
  Over.fill(Qt::white);
  QPainter(&Over).drawImage(0, 0, Source->Image().convertToFormat(QImage::Format_ARGB32));
  return Over.scaled(Side, Side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Mean difference of the colour channels.
double distance(const QImage& A, const QImage& B) {
  double Sum = 0;
  for (int Y = 0; Y < Side; ++Y)
    for (int X = 0; X < Side; ++X) {
      const QRgb P = A.pixel(X, Y), Q = B.pixel(X, Y);
      Sum += std::abs(qRed(P) - qRed(Q)) + std::abs(qGreen(P) - qGreen(Q)) + std::abs(qBlue(P) - qBlue(Q));
    }
  return Sum / (Side * Side * 3);
}

// The item whose picture is nearest to Picture.
int nearestItem(const QImage& Picture, bool Disabled) {
  int Best = -1;
  double BestDistance = 1e9;
  for (int I = 0; I <= 14; ++I) {
    const double D = distance(Picture, itemPicture(I, Disabled));
    if (D < BestDistance) BestDistance = D, Best = I;
  }
  return Best;
}

double meanLightness(const QImage& Picture) {
  double Sum = 0;
  for (int Y = 0; Y < Side; ++Y)
    for (int X = 0; X < Side; ++X) Sum += qGray(Picture.pixel(X, Y));
  return Sum / (Side * Side);
}

class NavImageListsTest : public ExportFixture {
protected:
  TDBGridEhRes* Res() { return DBGridEhRes(); }
  // What Draw paints with the grid's canvas on a white 100 x 30 bitmap.
  template <class F>
  QImage paint(F Draw) {
    TBitmap B;
    B.SetPixelFormat(pf24bit);
    B.SetSize(100, 30);
    B.Canvas()->Brush()->SetColor(clWhite);
    B.Canvas()->FillRect(TRect(0, 0, 100, 30));
    PaintOnCanvas(Grid->Canvas(), B.Canvas()->Handle(), Draw);
    return B.Image().convertToFormat(QImage::Format_RGB32);
  }
};

// Whether Picture's shown pixels (those not Background) appear in Painted
// with their top left corner anywhere.
bool containsPicture(const QImage& Painted, const QImage& Picture, QRgb Background) {
  for (int Top = 0; Top + Side <= Painted.height(); ++Top)
    for (int Left = 0; Left + Side <= Painted.width(); ++Left) {
      bool Match = true;
      for (int Y = 0; Y < Side && Match; ++Y)
        for (int X = 0; X < Side && Match; ++X)
          Match = Picture.pixel(X, Y) == Background || Picture.pixel(X, Y) == Painted.pixel(Left + X, Top + Y);
      if (Match) return true;
    }
  return false;
}

TEST_F(NavImageListsTest, ListsHaveTheirCountsAndSizes) {
  struct Case {
    TNavImageListsResEh* Res;
    TImageList* List;
    int Count, Size;
  };
  TDBGridEhRes* G = DBGridEhRes();
  TSearchPanelRes* S = SearchPanelRes();
  ASSERT_TRUE(G && S);
  const Case Cases[] = {{G, G->IMList10, 18, 10},   {G, G->IMList10D, 16, 10},   {G, G->IMList12_D, 17, 12},
                        {G, G->IMList12, 19, 12},   {G, G->IMList10Bmp, 18, 10}, {G, G->IMList10DBmp, 16, 10},
                        {S, S->IMList10, 17, 10},   {S, S->IMList10D, 16, 10},   {S, S->IMList12_D, 17, 12},
                        {S, S->IMList12, 19, 12},   {S, S->IMList10Bmp, 16, 10}, {S, S->IMList10DBmp, 16, 10}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.List->Name().toStdString());
    EXPECT_EQ(C.List->Owner(), C.Res);
    EXPECT_EQ(C.List->Count(), C.Count);
    EXPECT_EQ(C.List->Width(), C.Size);
    EXPECT_EQ(C.List->Height(), C.Size);
  }
}

TEST_F(NavImageListsTest, PicturesAreTheImageItemsInListOrder) {
  for (int I = 0; I <= 14; ++I) {
    SCOPED_TRACE(I);
    const QImage Picture = listPicture(Res()->IMList10, I);
    EXPECT_EQ(nearestItem(Picture, false), I);
    EXPECT_LT(distance(Picture, itemPicture(I, false)), 6.0);
  }
  // the greyed forms of the first thirteen, then crosses
  for (int I = 0; I < 16; ++I) {
    SCOPED_TRACE(I);
    const QImage Picture = listPicture(Res()->IMList10D, I);
    EXPECT_EQ(nearestItem(Picture, true), I <= 12 ? I : 10);
  }
  // the search panel's lists are the same pictures
  for (int I = 0; I < 17; ++I)
    EXPECT_EQ(listPicture(SearchPanelRes()->IMList10, I), listPicture(Res()->IMList10, I)) << I;
}

TEST_F(NavImageListsTest, LightPicturesAndTheFilterMarkDeriveFromTheirItems) {
  // the light insert and edit marks: the same shapes, lighter
  for (auto [Light, Base] : {std::pair{15, 4}, std::pair{16, 6}}) {
    const QImage L = listPicture(Res()->IMList10, Light, clBlack), B = listPicture(Res()->IMList10, Base, clBlack);
    EXPECT_GT(meanLightness(L), meanLightness(B) + 10) << Light;
    int ShapeChanges = 0;
    for (int Y = 0; Y < Side; ++Y)
      for (int X = 0; X < Side; ++X) ShapeChanges += (B.pixel(X, Y) == qRgb(0, 0, 0)) != (L.pixel(X, Y) == qRgb(0, 0, 0));
    EXPECT_LE(ShapeChanges, 2) << Light;
  }
  // the title filter: the funnel with a dark mark in the lower right corner
  const QImage Funnel = listPicture(Res()->IMList10, 14), Marked = listPicture(Res()->IMList10, 17);
  for (int Y = 0; Y < Side; ++Y)
    for (int X = 0; X < Side; ++X) {
      const bool InMark = Y >= 7 && X >= 5 + (Y - 7) && X <= 9 - (Y - 7);
      if (InMark) EXPECT_LT(qGray(Marked.pixel(X, Y)), 0x50) << X << "," << Y;
      else EXPECT_EQ(Marked.pixel(X, Y), Funnel.pixel(X, Y)) << X << "," << Y;
    }
}

TEST_F(NavImageListsTest, BmpFormsAreOpaquePicturesWithTransparentMasks) {
  struct Case {
    TImageList* Bmp;
    TImageList* Alpha;
  };
  for (const Case& C : {Case{Res()->IMList10Bmp, Res()->IMList10}, Case{Res()->IMList10DBmp, Res()->IMList10D}}) {
    for (int I = 0; I < C.Bmp->Count(); ++I) {
      SCOPED_TRACE(C.Bmp->Name().toStdString() + " " + std::to_string(I));
      const QImage OnRed = listPicture(C.Bmp, I, clRed), OnBlue = listPicture(C.Bmp, I, clBlue);
      const QImage Face = listPicture(C.Bmp, I, clBtnFace), AlphaFace = listPicture(C.Alpha, I, clBtnFace);
      int Shown = 0;
      for (int Y = 0; Y < Side; ++Y)
        for (int X = 0; X < Side; ++X) {
          const bool Masked = OnRed.pixel(X, Y) == qRgb(255, 0, 0);
          // a pixel shows the background whole or not at all
          ASSERT_EQ(Masked, OnBlue.pixel(X, Y) == qRgb(0, 0, 255));
          if (Masked) continue;
          ++Shown;
          ASSERT_EQ(OnRed.pixel(X, Y), OnBlue.pixel(X, Y));
          // the picture as the alpha form shows it over the button face,
          // but for rounding
          const QRgb P = Face.pixel(X, Y), Q = AlphaFace.pixel(X, Y);
          EXPECT_LE(std::abs(qRed(P) - qRed(Q)) + std::abs(qGreen(P) - qGreen(Q)) + std::abs(qBlue(P) - qBlue(Q)), 8)
              << X << "," << Y;
        }
      EXPECT_GT(Shown, 4);
    }
  }
}

// Resources made before the image items have empty lists, which the grid
// is not given.
TEST_F(NavImageListsTest, WithoutTheImageItemsTheListsAreEmpty) {
  FinalizeNavigatorPanelEh();
  FinalizeGridLibImageResourcesEh();
  InitializeNavigatorPanelEh();
  TDBGridEhRes* Early = DBGridEhRes();
  for (TImageList* L : {Early->IMList10, Early->IMList10D, Early->IMList12_D, Early->IMList12, Early->IMList10Bmp,
                        Early->IMList10DBmp})
    EXPECT_EQ(L->Count(), 0);
  EXPECT_EQ(GridResIMList10Eh(), nullptr);
  FinalizeNavigatorPanelEh();
  InitializeGridLibImageResourcesEh();
  InitializeNavigatorPanelEh();
  EXPECT_EQ(GridResIMList10Eh(), DBGridEhRes()->IMList10Bmp);
}

TEST_F(NavImageListsTest, VisualStylesChooseTheAlphaForms) {
  for (TNavImageListsResEh* R : {static_cast<TNavImageListsResEh*>(DBGridEhRes()),
                                 static_cast<TNavImageListsResEh*>(SearchPanelRes())}) {
    EXPECT_EQ(R->GetIMList10(), R->IMList10Bmp);
    EXPECT_EQ(R->GetIMList10Disabled(), R->IMList10DBmp);
    TRecordingStyleServices Styled;
    TCustomStyleServices* Previous = SetStyleServices(&Styled);
    EXPECT_EQ(R->GetIMList10(), R->IMList10);
    EXPECT_EQ(R->GetIMList10Disabled(), R->IMList10D);
    SetStyleServices(Previous);
  }
}

TEST_F(NavImageListsTest, TheNavigatorHoldsTheChosenListsUntilTheyGo) {
  TCountingDBGridEh* G = newGrid();
  auto* Panel = static_cast<TDBGridEhScrollBarPanelControl*>(G->HorzScrollBarPanelControl());
  ASSERT_TRUE(Panel);
  TDBGridEhNavigatorPanel* Nav = Panel->ExtraPanel();
  EXPECT_EQ(Nav->Images(), Res()->GetIMList10());
  EXPECT_EQ(Nav->DisabledImages(), Res()->GetIMList10Disabled());

  auto* Own = new TImageList(nullptr);
  Nav->SetImages(Own);
  Nav->SetDisabledImages(Own);
  Own->Free();
  EXPECT_EQ(Nav->Images(), nullptr);
  EXPECT_EQ(Nav->DisabledImages(), nullptr);
}

TEST_F(NavImageListsTest, TheGridDrawsItsStyledMarksFromTheList) {
  TRecordingStyleServices Styled;
  TCustomStyleServices* Previous = SetStyleServices(&Styled);
  const TRect Cell(0, 0, 11, 20);
  for (auto [Kind, Picture] : {std::pair{2, 6}, std::pair{3, 4}}) {
    SCOPED_TRACE(Kind);
    const QImage Painted = paint([&, Kind = Kind] { Grid->DrawIndicatorStateGlyph(0, 1, Cell, 0, 0, Byte(Kind)); });
    // centred, one pixel lower
    EXPECT_EQ(Painted.copy(0, 6, Side, Side), listPicture(Res()->IMList10, Picture));
  }
  SetStyleServices(Previous);
}

TEST_F(NavImageListsTest, AFilteredTitleShowsTheFunnelWithItsMark) {
  twoColumns("(1, 'a')");  // an active link: the button is enabled
  Grid->HandleNeeded();
  Grid->STFilter()->SetLocation(stflInTitleFilterEh);
  Grid->STFilter()->SetVisible(true);
  Grid->Columns()->Items(0)->STFilter()->SetExpressionStr("1");
  const auto title = [&] {
    return paint([&] {
      Grid->DrawTitleCell(1, 0, 0, 0, TRect(0, 0, 100, 22), {gdFixed}, {hctDataEh, vctTitleEh});
    });
  };
  // the classic form: its shown pixels are exact colours
  const QImage Marked = listPicture(Res()->IMList10Bmp, 17, clRed);
  EXPECT_TRUE(containsPicture(title(), Marked, qRgb(255, 0, 0)));
  // without the services' list the grid keeps its own funnel
  const TGetGridResImageListProcEh Installed = GetGridResIMList10Proc;
  GetGridResIMList10Proc = nullptr;
  EXPECT_FALSE(containsPicture(title(), Marked, qRgb(255, 0, 0)));
  GetGridResIMList10Proc = Installed;
}

}  // namespace
