#include "app/givennames.h"

#include "tests/support/testing.h"

namespace {

// Given names in any case, with or without their diacritics, in Cyrillic,
// hyphenated; surnames, and names as often surnames, are none.
TEST(GivenNamesTest, KnowsGivenNamesHoweverWritten) {
  const struct {
    const char* Word;
    bool Given;
  } Cases[] = {
      {"Robert", true},
      {"ROBERT", true},
      {"Mar\xc3\xad" "a", true},
      {"Maria", true},
      {"Bj\xc3\xb8rn", true},
      {"Bjorn", true},
      {"\xd0\xa1\xd0\xb5\xd1\x80\xd0\xb3\xd0\xb5\xd0\xb9", true},  // Sergey in Cyrillic
      {"Jean-Pierre", true},
      {"Ji-hoon", true},
      {"Whitfield", false},
      {"Garc\xc3\xad" "a-L\xc3\xb3pez", false},
      {"Smith-Jones", false},
      {"Lee", false},
      {"Ahmed", false},
      {"", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(IsGivenName(String::fromUtf8(C.Word)), C.Given) << C.Word;
}

}  // namespace
