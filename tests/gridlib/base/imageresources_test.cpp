/*
 * Checks the stock glyph pictures of the grid library: which bitmap an image item hands out for a
 * given room, scale and disabled flag, and what its pixels look like. The suite set-up brings the
 * units up once, and the tests then read the same shared items through resources() and look at raw
 * bytes through pixel(). Two tests go elsewhere: one cuts single images out of the data module's
 * image lists, the other fills an item of its own with one bitmap.
 */
#include "gridlib/base/imageresources.h"

#include "gridlib/base/baseunit.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/application.h"
#include "tests/support/testing.h"

namespace {

class GridLibImageResourcesEh : public ::testing::Test {
protected:
  // Runs once before the first test of the suite. The base unit comes last, when the graphics unit
  // and the forms layer are already up.
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit});
    InitializeForms();
    InitializeUnits({GridLibBaseUnitEh});
  }

  static TGridLibImageResources* resources() { return GetGridLibImageResources(); }

  // The pixel at (X, Y) of a 32-bit picture: B, G, R, A.
  static const Byte* pixel(TGraphic* Graphic, int X, int Y) {
    // Graphic must be a TBitmap: the cast yields null for another class, and the next line uses
    // the result unchecked.
    auto* Bitmap = dynamic_cast<TBitmap*>(Graphic);
    // A pixel takes four bytes, so X = 12 starts at byte 48 of its row.
    return static_cast<const Byte*>(Bitmap->ScanLine(Y)) + X * 4;
  }
};

// The widths show the rule. At 1.0 the 12-pixel picture comes back even when just 5 pixels are
// free. At 1.5 the 16-pixel picture needs more than 16 pixels of room: 17 gives 16, but exactly 16
// falls back to 12. The column dialog's items give 16 in every row here, even with 10 pixels of
// room.
TEST_F(GridLibImageResourcesEh, PictureForSizeAndScale) {
  struct Case {
    const char* Name;
    TResourceImageItemEh* Item;
    double Scale;
    Integer MaxWidth;
    bool Disabled;
    Integer Width;
  } Cases[] = {
      {"1.0, any room", resources()->GridScrollBarNavFirstImageItem(), 1.0, 100, false, 12},
      {"1.0, little room", resources()->GridScrollBarNavFirstImageItem(), 1.0, 5, false, 12},
      {"2.0, room for 24", resources()->GridScrollBarNavNextImageItem(), 2.0, 30, false, 24},
      {"2.0, room for 16", resources()->GridScrollBarNavNextImageItem(), 2.0, 20, false, 16},
      {"1.5, above 16", resources()->SearchPanelFilterImageItem(), 1.5, 17, false, 16},
      {"1.5, 16 exactly", resources()->SearchPanelFilterImageItem(), 1.5, 16, false, 12},
      {"columns at 1.0", resources()->CustomizeColumnsDialogUp(), 1.0, 100, false, 16},
      {"columns at 2.0", resources()->CustomizeColumnsDialogSetColWidth(), 2.0, 100, false, 16},
      {"columns disabled", resources()->CustomizeColumnsDialogLeft(), 1.5, 10, true, 16},
      {"disabled at 2.0", resources()->GridScrollBarNavRefreshImageItem(), 2.0, 30, true, 24},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Room and pictures are square, so one number in a row serves for both width and height.
    TGraphic* Picture = C.Item->GetGraphic(TSize{C.MaxWidth, C.MaxWidth}, C.Scale, C.Disabled);
    ASSERT_NE(Picture, nullptr);
    EXPECT_EQ(Picture->Width(), C.Width);
    EXPECT_EQ(Picture->Height(), C.Width);
  }
}

// The insert glyph is a green plus: opaque green in the middle, clear in the
// corners; its disabled twin is grey where it is opaque.
TEST_F(GridLibImageResourcesEh, DisabledPicturesAreGrey) {
  TResourceImageItemEh* Insert = resources()->GridScrollBarNavInsertImageItem();
  // By the size table above, 30 pixels of room at 2.0 gives a 24-pixel picture, which puts (12,
  // 12) at its centre.
  TGraphic* Normal = Insert->GetGraphic(TSize{30, 30}, 2.0, false);
  TGraphic* Disabled = Insert->GetGraphic(TSize{30, 30}, 2.0, true);
  ASSERT_NE(Normal, Disabled);
  const Byte* Centre = pixel(Normal, 12, 12);
  EXPECT_EQ(Centre[3], 255);
  // Byte 1 is green, 0 blue and 2 red; the margin of 40 keeps a nearly grey pixel from passing as
  // green.
  EXPECT_GT(Centre[1], Centre[0] + 40) << "green";
  EXPECT_GT(Centre[1], Centre[2] + 40);
  EXPECT_EQ(pixel(Normal, 0, 0)[3], 0);
  const Byte* Grey = pixel(Disabled, 12, 12);
  // Without some opacity the equal channels below would prove little, since a cleared pixel has
  // equal channels too.
  EXPECT_GT(Grey[3], 0);
  EXPECT_EQ(Grey[0], Grey[1]);
  EXPECT_EQ(Grey[1], Grey[2]);
}

// A disabled glyph stays legible on a light face: its shape is opaque dark
// grey, with a white edge where its copy one pixel down and right shows.
TEST_F(GridLibImageResourcesEh, DisabledPicturesAreEmbossed) {
  struct Case {
    const char* Name;
    TResourceImageItemEh* Item;
  } const Cases[] = {
      {"edit", resources()->GridScrollBarNavEditImageItem()},
      {"post", resources()->GridScrollBarNavPostImageItem()},
      {"cancel", resources()->GridScrollBarNavCancelImageItem()},
      {"prior", resources()->GridScrollBarNavPriorImageItem()},
  };
  for (const Case& C : Cases) {
    for (const double Scale : {1.0, 1.5, 2.0}) {
      SCOPED_TRACE(QStringLiteral("%1 at %2").arg(C.Name).arg(Scale).toStdString());
      TGraphic* Picture = C.Item->GetGraphic(TSize{30, 30}, Scale, true);
      int Shadow = 0, Highlight = 0;
      for (int Y = 0; Y < Picture->Height(); ++Y)
        for (int X = 0; X < Picture->Width(); ++X) {
          const Byte* P = pixel(Picture, X, Y);
          // One colour byte is enough to judge brightness, because disabled pictures are grey.
          if (P[3] == 255 && P[0] <= 0x80) ++Shadow;
          // the white copy shows where the dark one leaves it uncovered
          if (P[3] >= 128 && P[0] >= 0xE0) ++Highlight;
        }
      // The threshold grows with the picture: 6 dark pixels for a width of 12, and 12 for a width
      // of 24.
      EXPECT_GE(Shadow, Picture->Width() / 2);
      EXPECT_GT(Highlight, 0);
    }
  }
}

TEST_F(GridLibImageResourcesEh, ImageCutFromTheListIsANewAlphaBitmap) {
  TGridLibImageListDataMod* DataMod = GetGridLibImageListDataMod();
  for (TImageList* List : {DataMod->imList12_12, DataMod->imList16_16_Dis, DataMod->imList24_24})
    EXPECT_EQ(List->Count(), 21);
  // The caller owns the bitmap it gets, so it is held in a TOwned.
  TOwned<TBitmap> Delete(DataMod->GetImageFromImageList(DataMod->imList16_16, 5));
  EXPECT_EQ(Delete->Width(), 16);
  EXPECT_EQ(Delete->Height(), 16);
  EXPECT_EQ(Delete->PixelFormat(), pf32bit);
  EXPECT_EQ(Delete->AlphaFormat(), afDefined);
  const Byte* Middle = pixel(Delete.get(), 8, 8);
  EXPECT_EQ(Middle[3], 255);
  EXPECT_GT(Middle[2], Middle[1] + 40) << "the red bar of the delete glyph";
  EXPECT_EQ(pixel(Delete.get(), 8, 2)[3], 0);

  // The unused slot is empty.
  TOwned<TBitmap> Unused(DataMod->GetImageFromImageList(DataMod->imList24_24, 15));
  // The empty slot still counts among the 21, so the images after it keep their indexes. ASSERT
  // stops at the first pixel that is not clear instead of reporting up to 576 of them.
  for (int Y = 0; Y < 24; ++Y)
    for (int X = 0; X < 24; ++X) ASSERT_EQ(pixel(Unused.get(), X, Y)[3], 0) << X << "," << Y;
}

TEST_F(GridLibImageResourcesEh, OnePictureAnswersWhateverTheRequest) {
  TResourceImageItemEh Item;
  auto* Only = new TBitmap;
  Only->SetSize(40, 40);
  // With one picture in the first list there is nothing to choose from: the 40-pixel bitmap is
  // returned for 10 pixels of room as well as for 100.
  Item.InitGraphics({Only}, {});
  EXPECT_EQ(Item.GetGraphic(TSize{10, 10}, 0.5, false), Only);
  EXPECT_EQ(Item.GetGraphic(TSize{100, 100}, 3.0, false), Only);
}

}  // namespace
