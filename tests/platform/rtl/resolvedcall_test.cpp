#include "platform/rtl/resolvedcall.h"

#include "tests/support/testing.h"

#include <QString>

namespace {

// A resolved call runs what the event runs: a plain method, an override
// reached through the base's method, a method of a base the object holds at
// an offset, and a lambda.
struct TBase {
  virtual ~TBase() = default;
  virtual int Value(int X) { return X; }
};
struct TOther {
  virtual ~TOther() = default;
  int Scale = 3;
  int Scaled(int X) { return X * Scale; }
  QString Named(int X) { return QStringLiteral("item %1").arg(X * Scale); }
};
struct TDerived : TBase, TOther {
  int Value(int X) override { return X + 100; }
};

using TIntEvent = TMethodPtr<int(int)>;

TEST(ResolvedCallTest, RunsWhatTheEventRuns) {
  TDerived D;
  TBase* AsBase = &D;
  TBase Plain;
  int (TDerived::*FromOther)(int) = &TOther::Scaled;  // carries the move to TOther
  const struct {
    const char* Name;
    TIntEvent Event;
    int Expected;
  } Cases[] = {
      {"plain", TIntEvent(&D, &TOther::Scaled), 21},
      {"virtual", TIntEvent(&Plain, &TBase::Value), 7},
      {"override through the base", TIntEvent(AsBase, &TBase::Value), 107},
      {"base at an offset", TIntEvent(&D, FromOther), 21},
      {"lambda", TIntEvent([](int X) { return -X; }), -7},
  };
  // The expected values are what the events run; the event's own call is
  // not made here, since the sanitizer misreads a member call through a
  // pointer that moves the object to a second base.
  for (const auto& C : Cases) EXPECT_EQ(ResolveCall(C.Event)(7), C.Expected) << C.Name;
}

// The object is reached, not copied: a change after resolving is seen, and a
// class result comes back whole.
TEST(ResolvedCallTest, CallsTheLiveObject) {
  TDerived D;
  const TMethodPtr<QString(int)> Named(&D, &TOther::Named);
  const TResolvedCall<QString, int> Call = ResolveCall(Named);
  D.Scale = 5;
  EXPECT_EQ(Call(2), QStringLiteral("item 10"));
}

}  // namespace
