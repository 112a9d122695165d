// A chart canvas for tests: the GDI canvas's projection with every 2D
// drawing slot logged with its arguments ("Polygon((5,0),(10,10))") and drawn
// on a bitmap that is the reference canvas, so that a test can check both
// the calls and the pixels.  The device-state slots answer from the bitmap's
// device context.
#pragma once

#include "chartlib/canvas/teecanvas3d.h"
#include "platform/ui/graphics/bitmap.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

// A logged slot as a rule appends to Calls and then forwards: the 2D slots to FCanvas, the 3D,
// clipping and blending ones to TTeeCanvas3D, whose work can come back through the virtual 2D
// slots. Overriding one overload hides the others of that name, hence the using lines; a new
// override of an overloaded slot needs one too.
class TRecordingCanvas : public TTeeCanvas3D {
  RTL_CLASS_META(TRecordingCanvas, TTeeCanvas3D, TCanvas3DClassOf<TRecordingCanvas>)
public:
  // The white fill gives the pixels a known start, so drawn ones can be told from untouched ones.
  // FBounds is set by hand to the bitmap's size, as no InitWindow call is made here.
  explicit TRecordingCanvas(Integer Width = 200, Integer Height = 200) {
    Bitmap.SetSize(Width, Height);
    Bitmap.Canvas()->Brush()->SetColor(clWhite);
    Bitmap.Canvas()->FillRect(Rect(0, 0, Width, Height));
    SetReferenceCanvas(Bitmap.Canvas());
    FBounds = Rect(0, 0, Width, Height);
  }

  using TTeeCanvas3D::Arc;
  using TTeeCanvas3D::Ellipse;
  using TTeeCanvas3D::LineTo;
  using TTeeCanvas3D::MoveTo;
  using TTeeCanvas3D::Pie;
  using TTeeCanvas3D::Polyline;
  using TTeeCanvas3D::Rectangle;
  using TTeeCanvas3D::RoundRect;
  using TTeeCanvas3D::StretchDraw;
  using TTeeCanvas3D::TextOut;

  // Texts measured for their width: the work of laying labels out.
  Integer TextWidth(const String& St) override {
    ++TextWidths;
    return TTeeCanvas3D::TextWidth(St);
  }
  Integer TextWidths = 0;

  // the log, the font of each TextOut, and the pixels
  QStringList Calls;
  // One entry per TextOut, in the order of its log lines. Clearing Calls leaves TextFonts alone,
  // so a test that matches them by index must clear both.
  struct TTextFont {
    TFontStyles Style;
    Integer Size;
    TColor Color;
  };
  std::vector<TTextFont> TextFonts;
  TBitmap Bitmap;

  // With Log3D on, the groups ("BeginGroup(Name)", "EndGroup"), the 3D slots
  // ("HorizLine3D(l,r,y,z)", ...) and turned text ("RotateLabel(x,y,text,
  // angle)") join the log before the calls they make; Groups keeps every
  // group opened, with its transform, either way.
  bool Log3D = false;
  // Transform is the caller's pointer, stored as it came and not owned.
  struct TGroup {
    String Name;
    TTeeTransform* Transform;
  };
  std::vector<TGroup> Groups;

  // The calls whose name starts with Prefix.
  QStringList CallsOf(const QString& Prefix) const { return Calls.filter(QRegularExpression("^" + Prefix)); }

  // An empty span gives an empty string, so a polygon of no points reads "Polygon()".
  static QString Points(std::span<const TPoint> P) {
    QStringList Parts;
    for (const TPoint& Pt : P) Parts << QStringLiteral("(%1,%2)").arg(Pt.X).arg(Pt.Y);
    return Parts.join(u',');
  }

  // device state
  gdi::HDC GetHandle() override { return FCanvas->Handle(); }
  // The colour, mode and alignment slots go through Handle() and hold no copy, so a change made
  // directly on the device context is seen here too.
  TColor GetBackColor() override { return TColor(gdi::GetBkColor(Handle())); }
  void SetBackColor(TColor Value) override { gdi::SetBkColor(Handle(), gdi::COLORREF(Value)); }
  // Any mode but TRANSPARENT reads as cbmOpaque, while SetBackMode turns any value but cbmOpaque
  // into TRANSPARENT.
  TCanvasBackMode GetBackMode() override {
    return gdi::GetBkMode(Handle()) == gdi::TRANSPARENT ? cbmTransparent : cbmOpaque;
  }
  void SetBackMode(TCanvasBackMode Value) override {
    gdi::SetBkMode(Handle(), Value == cbmOpaque ? gdi::OPAQUE : gdi::TRANSPARENT);
  }
  bool GetMonochrome() override { return Mono; }
  // A plain field, not device state; the drawing slots below do not read it.
  void SetMonochrome(bool Value) override { Mono = Value; }
  // Pixel access is not logged, so a test may probe the bitmap between calls without changing
  // Calls.
  TColor GetPixel(Integer X, Integer Y) override { return FCanvas->Pixels(X, Y); }
  void SetPixel(Integer X, Integer Y, TColor Value) override { FCanvas->SetPixels(X, Y, Value); }
  bool GetSupportsFullRotation() override { return false; }
  bool GetSupportsXORMode() override { return true; }
  Integer GetTextAlign() override { return Integer(gdi::GetTextAlign(Handle())); }
  void SetTextAlign(Integer Value) override { gdi::SetTextAlign(Handle(), gdi::UINT(Value)); }
  // With SetUseBuffer doing nothing, a caller cannot turn buffering on through these slots.
  bool GetUseBuffer() override { return false; }
  void SetUseBuffer(bool) override {}
  bool GetIsNoBMPGrid() override { return false; }
  bool GetSupportsAntiAliasing() override { return false; }
  bool GetSupports3DText() override { return false; }
  void Invalidate() override { Calls << QStringLiteral("Invalidate"); }

  // 2D drawing: logged and drawn
  void MoveTo(Integer X, Integer Y) override {
    Calls << QStringLiteral("MoveTo(%1,%2)").arg(X).arg(Y);
    FCanvas->MoveTo(X, Y);
  }
  void LineTo(Integer X, Integer Y) override {
    Calls << QStringLiteral("LineTo(%1,%2)").arg(X).arg(Y);
    FCanvas->LineTo(X, Y);
  }
  void Arc(Integer L, Integer T, Integer R, Integer B, Integer X3, Integer Y3, Integer X4, Integer Y4) override {
    Calls << QStringLiteral("Arc(%1,%2,%3,%4,%5,%6,%7,%8)").arg(L).arg(T).arg(R).arg(B).arg(X3).arg(Y3).arg(X4).arg(Y4);
    FCanvas->Arc(L, T, R, B, X3, Y3, X4, Y4);
  }
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) override {
    Calls << QStringLiteral("Ellipse(%1,%2,%3,%4)").arg(X1).arg(Y1).arg(X2).arg(Y2);
    FCanvas->Ellipse(X1, Y1, X2, Y2);
  }
  // This overload logs under a name of its own and draws nothing, so it leaves no pixels to check.
  void Pie(const TRect& R, double StartAngle, double EndAngle) override {
    Calls << QStringLiteral("PieAngles(%1,%2,%3,%4,%5,%6)")
                 .arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom).arg(StartAngle).arg(EndAngle);
  }
  // CallsOf("Pie") returns the PieAngles entries as well. Its prefix is a regular expression, so
  // asking for this form alone takes an escaped bracket after the name.
  void Pie(Integer L, Integer T, Integer R, Integer B, Integer X3, Integer Y3, Integer X4, Integer Y4) override {
    Calls << QStringLiteral("Pie(%1,%2,%3,%4,%5,%6,%7,%8)").arg(L).arg(T).arg(R).arg(B).arg(X3).arg(Y3).arg(X4).arg(Y4);
    FCanvas->Pie(L, T, R, B, X3, Y3, X4, Y4);
  }
  void FillRect(const TRect& R) override {
    Calls << QStringLiteral("FillRect(%1,%2,%3,%4)").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom);
    FCanvas->FillRect(R);
  }
  void Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1) override {
    Calls << QStringLiteral("Rectangle(%1,%2,%3,%4)").arg(X0).arg(Y0).arg(X1).arg(Y1);
    FCanvas->Rectangle(X0, Y0, X1, Y1);
  }
  void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) override {
    Calls << QStringLiteral("RoundRect(%1,%2,%3,%4,%5,%6)").arg(X1).arg(Y1).arg(X2).arg(Y2).arg(X3).arg(Y3);
    FCanvas->RoundRect(X1, Y1, X2, Y2, X3, Y3);
  }
  void Polygon(std::span<const TPoint> P) override {
    Calls << QStringLiteral("Polygon(") + Points(P) + u')';
    FCanvas->Polygon(P);
  }
  void Polyline(std::span<const TPoint> P) override {
    Calls << QStringLiteral("Polyline(") + Points(P) + u')';
    FCanvas->Polyline(P);
  }
  // Goes through the virtual Polygon, so float polygons log as "Polygon(...)" in whole numbers and
  // also reach the override in TFaceLog. The temporary array from rounded lives until the call
  // returns, long enough for the span over it.
  void PolygonFloat(std::span<const TPointFloat> P) override { Polygon(rounded(P)); }
  void PolylineFloat(std::span<const TPointFloat> P) override { Polyline(rounded(P)); }
  void TextOut(Integer X, Integer Y, const String& Text) override {
    // Text is filled in last, so a "%1" within it stays as written.
    Calls << QStringLiteral("TextOut(%1,%2,%3)").arg(X).arg(Y).arg(Text);
    // Copied at the moment of drawing, since the font may change before the next text.
    TextFonts.push_back({Font()->Style(), Font()->Size(), Font()->Color()});
    FCanvas->TextOut(X, Y, Text);
  }
  void Draw(Integer X, Integer Y, TGraphic* Graphic) override {
    // The entry does not tell which graphic was drawn; the pixels have to show that.
    Calls << QStringLiteral("Draw(%1,%2)").arg(X).arg(Y);
    FCanvas->Draw(X, Y, Graphic);
  }
  void StretchDraw(const TRect& R, TGraphic* Graphic) override {
    Calls << QStringLiteral("StretchDraw(%1,%2,%3,%4)").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom);
    FCanvas->StretchDraw(R, Graphic);
  }
  // groups and 3D slots
  void BeginGroup(const String& Name, TTeeTransform* Transform) override {
    // EndGroup does not take entries out again, so Groups lists the groups in opening order and
    // says nothing of their nesting.
    Groups.push_back({Name, Transform});
    log3D(QStringLiteral("BeginGroup(%1)").arg(Name));
    TTeeCanvas3D::BeginGroup(Name, Transform);
  }
  void EndGroup() override {
    log3D(QStringLiteral("EndGroup"));
    TTeeCanvas3D::EndGroup();
  }
  void HorizLine3D(Integer Left, Integer Right, Integer Y, Integer Z) override {
    // The entry holds the arguments before projection and goes in first, so the log reads as the
    // 3D call followed by the 2D calls that drew it.
    log3D(QStringLiteral("HorizLine3D(%1,%2,%3,%4)").arg(Left).arg(Right).arg(Y).arg(Z));
    TTeeCanvas3D::HorizLine3D(Left, Right, Y, Z);
  }
  void VertLine3D(Integer X, Integer Top, Integer Bottom, Integer Z) override {
    log3D(QStringLiteral("VertLine3D(%1,%2,%3,%4)").arg(X).arg(Top).arg(Bottom).arg(Z));
    TTeeCanvas3D::VertLine3D(X, Top, Bottom, Z);
  }
  void ZLine3D(Integer X, Integer Y, Integer Z0, Integer Z1) override {
    log3D(QStringLiteral("ZLine3D(%1,%2,%3,%4)").arg(X).arg(Y).arg(Z0).arg(Z1));
    TTeeCanvas3D::ZLine3D(X, Y, Z0, Z1);
  }
  void LineWithZ(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Z) override {
    log3D(QStringLiteral("LineWithZ(%1,%2,%3,%4,%5)").arg(X0).arg(Y0).arg(X1).arg(Y1).arg(Z));
    TTeeCanvas3D::LineWithZ(X0, Y0, X1, Y1, Z);
  }
  void Cylinder(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0, Integer Z1,
                bool Dark3D) override {
    // Vertical prints as 1 or 0, and Dark3D is left out. The box runs left, top, right, bottom: x
    // 10 to 30 and y 5 to 25 gives "Cylinder(1,10,5,30,25,...)".
    log3D(QStringLiteral("Cylinder(%1,%2,%3,%4,%5,%6,%7)")
              .arg(Vertical).arg(Left).arg(Top).arg(Right).arg(Bottom).arg(Z0).arg(Z1));
    TTeeCanvas3D::Cylinder(Vertical, Left, Top, Right, Bottom, Z0, Z1, Dark3D);
  }
  using TTeeCanvas3D::Cube;
  void Cube(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0, Integer Z1, bool DarkSides,
            Integer RoundSize) override {
    // Left and Right come before Top and Bottom, unlike in Cylinder: the box of x 10 to 30 and y 5
    // to 25 gives "Cube(10,30,5,25,...)". DarkSides and RoundSize are not logged, so cubes that
    // differ just in these read the same.
    log3D(QStringLiteral("Cube(%1,%2,%3,%4,%5,%6)").arg(Left).arg(Right).arg(Top).arg(Bottom).arg(Z0).arg(Z1));
    TTeeCanvas3D::Cube(Left, Right, Top, Bottom, Z0, Z1, DarkSides, RoundSize);
  }
  void TextOut3D(Integer X, Integer Y, Integer Z, const String& Text, bool AllowHTML) override {
    // CallsOf("TextOut") picks up these entries too when Log3D is on, but TextFonts is filled by
    // TextOut alone, so the two lists then no longer match by index.
    log3D(QStringLiteral("TextOut3D(%1,%2,%3,%4)").arg(X).arg(Y).arg(Z).arg(Text));
    TTeeCanvas3D::TextOut3D(X, Y, Z, Text, AllowHTML);
  }
  void RotateLabel(Integer X, Integer Y, const String& St, double RotDegree, bool AllowHTML) override {
    // The name is also the start of RotateLabel3D, so CallsOf("RotateLabel") returns both kinds.
    log3D(QStringLiteral("RotateLabel(%1,%2,%3,%4)").arg(X).arg(Y).arg(St).arg(RotDegree));
    TTeeCanvas3D::RotateLabel(X, Y, St, RotDegree, AllowHTML);
  }
  void RotateLabel3D(Integer X, Integer Y, Integer Z, const String& St, double RotDegree, bool AllowHTML) override {
    log3D(QStringLiteral("RotateLabel3D(%1,%2,%3,%4,%5)").arg(X).arg(Y).arg(Z).arg(St).arg(RotDegree));
    TTeeCanvas3D::RotateLabel3D(X, Y, Z, St, RotDegree, AllowHTML);
  }
  // With LogBrackets on, clipping ("ClipRectangle(l,t,r,b)", "ClipEllipse(...)",
  // "ClipCube(l,t,r,b,z0,z1)", "UnClipRectangle") and blending
  // ("BeginBlending(l,t,r,b,transparency)", "EndBlending") join the log.
  bool LogBrackets = false;
  using TTeeCanvas3D::ClipRectangle;
  void ClipRectangle(const TRect& R) override {
    logBracket(QStringLiteral("ClipRectangle(%1)").arg(rect(R)));
    TTeeCanvas3D::ClipRectangle(R);
  }
  void ClipEllipse(const TRect& R, bool Inverted) override {
    // Inverted is not in the entry, so both settings of it log the same text.
    logBracket(QStringLiteral("ClipEllipse(%1)").arg(rect(R)));
    TTeeCanvas3D::ClipEllipse(R, Inverted);
  }
  void ClipCube(const TRect& R, Integer MinZ, Integer MaxZ) override {
    logBracket(QStringLiteral("ClipCube(%1,%2,%3)").arg(rect(R)).arg(MinZ).arg(MaxZ));
    TTeeCanvas3D::ClipCube(R, MinZ, MaxZ);
  }
  void UnClipRectangle() override {
    logBracket(QStringLiteral("UnClipRectangle"));
    TTeeCanvas3D::UnClipRectangle();
  }
  using TTeeCanvas3D::BeginBlending;
  TTeeBlend* BeginBlending(const TRect& R, TTeeTransparency Transparency) override {
    // The transparency is logged as passed. The blend returned is the base's, for the caller to
    // hand to EndBlending, whose entry has no arguments, so the two are paired by their order in
    // the log.
    logBracket(QStringLiteral("BeginBlending(%1,%2)").arg(rect(R)).arg(Transparency));
    return TTeeCanvas3D::BeginBlending(R, Transparency);
  }
  void EndBlending(TTeeBlend* Blend) override {
    logBracket(QStringLiteral("EndBlending"));
    TTeeCanvas3D::EndBlending(Blend);
  }

  // Logged whether or not Log3D is on, and not drawn. The entry has just the x of the three
  // corners, so triangles that differ in y, z or colour alone read the same.
  void Triangle3D(const TTrianglePoints3D& P, const TTriangleColors3D&) override {
    Calls << QStringLiteral("Triangle3D(%1,%2,%3)").arg(P[0].x).arg(P[1].x).arg(P[2].x);
  }

private:
  // The flag is looked at on each call, so a test can turn it on midway and log from there on.
  void log3D(const QString& Call) {
    if (Log3D) Calls << Call;
  }
  void logBracket(const QString& Call) {
    if (LogBrackets) Calls << Call;
  }
  // Gives the edges, not a width and height, and no brackets, so that callers can append more
  // arguments: ClipCube adds its two depths after the four numbers.
  static QString rect(const TRect& R) {
    return QStringLiteral("%1,%2,%3,%4").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom);
  }
  // lround takes halves away from zero: (2.5,-0.5) becomes (3,-1), where a plain cast would cut it
  // to (2,0).
  static TPointArray rounded(std::span<const TPointFloat> P) {
    TPointArray Result;
    for (const TPointFloat& Pt : P) Result.push_back({Integer(std::lround(Pt.x)), Integer(std::lround(Pt.y))});
    return Result;
  }

  bool Mono = false;
};

// The recording canvas of a device that names what it draws: groups carry
// the names of what is drawn in them.
class TNamingRecordingCanvas : public TRecordingCanvas {
public:
  // SupportsID is inherited, so it cannot stand in the initialiser list and is set once the base
  // is built.
  explicit TNamingRecordingCanvas(Integer Width = 200, Integer Height = 200) : TRecordingCanvas(Width, Height) {
    SupportsID = true;
  }
};

// The recording canvas that also keeps the brush colour and the points of
// every polygon, for checking which faces a solid draws and in what colour.
class TFaceLog : public TRecordingCanvas {
public:
  using TRecordingCanvas::TRecordingCanvas;
  using TRecordingCanvas::Polygon;
  // Points is a copy, because the span given to Polygon only views an array that the caller may
  // reuse after the call.
  struct TFace {
    TColor Color;
    TPointArray Points;
  };
  // In step with the "Polygon(" entries of Calls as long as a test clears both together.
  std::vector<TFace> Faces;
  void Polygon(std::span<const TPoint> P) override {
    // The brush colour is taken at the call, so a face keeps its shade when the brush is changed
    // for the next one.
    Faces.push_back({Brush()->Color(), TPointArray(P.begin(), P.end())});
    TRecordingCanvas::Polygon(P);
  }
};
