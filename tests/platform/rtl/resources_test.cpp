/*
 * Checks resource lookup, where scope objects register bytes under a name and type, lookups hand
 * out handles, and a stream or the component reader consumes the bytes. A registration lasts as
 * long as its scope object, so the inner blocks matter: checks placed after them expect the entry
 * to be gone. The last test writes one component as text, converts it to binary and loads both
 * forms through the same reader.
 */
#include "platform/rtl/resources.h"

#include "platform/rtl/component.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "tests/support/testing.h"

namespace {

TEST(ResourcesTest, AddedResourceIsFoundByNameInAnyCaseAndStreamed) {
  TResourceScope Scope("MyFont", RT_RCDATA, QByteArray("abc"));
  HRSRC R = FindResource(HInstance(), "MYFONT", RT_RCDATA);
  ASSERT_NE(R, nullptr);
  // The same handle comes back for another spelling, so handles can be compared to tell whether
  // two names mean one resource.
  EXPECT_EQ(FindResource(HInstance(), "myfont", RT_RCDATA), R);
  EXPECT_EQ(LoadResourceBytes(R), QByteArray("abc"));

  TResourceStream S(HInstance(), "MyFont", RT_RCDATA);
  EXPECT_EQ(S.Size(), 3);
  char Buffer[3];
  S.ReadBuffer(Buffer, 3);
  EXPECT_EQ(QByteArray(Buffer, 3), QByteArray("abc"));
  EXPECT_RAISES(S.Write("x", 1), EStreamError, "Can't write to a read-only resource stream");
}

TEST(ResourcesTest, MissingResourceGivesNoHandleAndTheStreamRaises) {
  {
    TResourceScope Scope("GONE", RT_RCDATA, QByteArray("x"));
    EXPECT_EQ(FindResource(HInstance(), "GONE", 11), nullptr);  // another type
    EXPECT_EQ(FindResource(nullptr, "GONE", RT_RCDATA), nullptr);  // another module
  }
  // The scope ended with the block, so the lookup that would have matched inside it now gives
  // null.
  EXPECT_EQ(FindResource(HInstance(), "GONE", RT_RCDATA), nullptr);
  EXPECT_RAISES(TResourceStream(HInstance(), "GONE", RT_RCDATA), EResNotFound, "Resource GONE not found");
}

TEST(ResourcesTest, EnumResourceNamesListsEachNameOnceInUpperCase) {
  // First and Again differ in letter case alone and so count as one name; Other has a different
  // type and must stay out of the RT_RCDATA list.
  TResourceScope First("Lang_RUS", RT_RCDATA, QByteArray("1"));
  TResourceScope Again("LANG_rus", RT_RCDATA, QByteArray("2"));
  TResourceScope Other("Lang_ENU", 11, QByteArray("3"));
  const std::vector<String> Names = EnumResourceNames(HInstance(), RT_RCDATA);
  EXPECT_EQ(std::count(Names.begin(), Names.end(), QStringLiteral("LANG_RUS")), 1);
  EXPECT_EQ(std::count(Names.begin(), Names.end(), QStringLiteral("LANG_ENU")), 0);
  EXPECT_TRUE(EnumResourceNames(nullptr, RT_RCDATA).empty());
}

TEST(ResourcesTest, AddedModulesFollowTheProgramAndKeepTheirOwnResources) {
  EXPECT_EQ(EnumModules(), std::vector<HMODULE>{HInstance()});
  {
    TResourceModuleScope First;
    TResourceModuleScope Second;
    First.Add("Picture", RT_BITMAP, QByteArray("first"));
    // The program comes first, then the added modules in the order their scopes were built.
    EXPECT_EQ(EnumModules(), (std::vector<HMODULE>{HInstance(), First.Module(), Second.Module()}));
    EXPECT_EQ(LoadResourceBytes(FindResource(First.Module(), "PICTURE", RT_BITMAP)), QByteArray("first"));
    EXPECT_EQ(FindResource(Second.Module(), "Picture", RT_BITMAP), nullptr);
    EXPECT_EQ(FindResource(HInstance(), "Picture", RT_BITMAP), nullptr);
    EXPECT_EQ(EnumResourceNames(First.Module(), RT_BITMAP), std::vector<String>{"PICTURE"});
  }
  EXPECT_EQ(EnumModules(), std::vector<HMODULE>{HInstance()});
}

class TCaptioned : public TComponent {
  RTL_CLASS(TCaptioned, TComponent)
public:
  explicit TCaptioned(TComponent* AOwner) : TComponent(AOwner) {}
  String FCaption;
  static void DescribeProperties(TPropertyTable& P) {
    P.Add("Caption", &TCaptioned::FCaption, &TCaptioned::FCaption);
  }
};

// Stored forms are kept as text in the repository and may be compiled in as
// text or as binary; both read the same.
TEST(ResourcesTest, ComponentResourceInBinaryOrTextForm) {
  const QByteArray Text = "object Form1: TCaptioned\r\n  Caption = 'stored'\r\nend\r\n";
  TMemoryStream In, Out;
  In.WriteBuffer(Text.constData(), Text.size());
  // Writing left the position at the end; without the rewind the converter would start after the
  // text.
  In.SetPosition(0);
  ObjectTextToBinary(&In, &Out);
  const QByteArray Binary(static_cast<const char*>(Out.Memory()), Out.Size());
  TClassRegistrationScope Classes({TCaptioned::StaticClass()});
  for (const QByteArray& Stored : {Text, Binary}) {
    // Each pass registers the name anew and fills a new component, so a value from the text pass
    // cannot hide a failure in the binary pass.
    TResourceScope Scope("TCaptioned", RT_RCDATA, Stored);
    TCaptioned C(nullptr);
    EXPECT_TRUE(InternalReadComponentRes("TCaptioned", HInstance(), &C));
    EXPECT_EQ(C.FCaption, QStringLiteral("stored"));
    EXPECT_EQ(C.Name(), QStringLiteral("Form1"));
  }
  // The scopes ended with the loop, so the resource is missing: the reader answers false and
  // changes nothing.
  TCaptioned Untouched(nullptr);
  EXPECT_FALSE(InternalReadComponentRes("TCaptioned", HInstance(), &Untouched));
  EXPECT_TRUE(Untouched.FCaption.isEmpty());
  // Three bytes short, the resource is found but ends too early, which raises instead of answering
  // false.
  TResourceScope Broken("Broken", RT_RCDATA, Binary.left(Binary.size() - 3));
  EXPECT_THROW(InternalReadComponentRes("Broken", HInstance(), &Untouched), EReadError);
}

}  // namespace
