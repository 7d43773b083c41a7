/*
 * Checks parseGUID on an interface identifier in its braced registry form. The parsed fields and a
 * compile-time mustGUID of the same text must agree, and lower-case hex is accepted. A bad
 * character, missing braces or a wrong separator are rejected.
 */
#include "vr/guid.h"

#include <gtest/gtest.h>

namespace ostrevane::vr {
namespace {

// IGraphicsCaptureItemInterop's identifier, read when compiling.
constexpr guid kItemInterop = mustGUID("{3628E81B-3CAC-4C60-B7F4-23CE0E0C3356}");

TEST(InterfaceIdentifier, ParsesTheRegistryFormAndNamesWhatIsWrong) {
  auto id = parseGUID("{3628E81B-3CAC-4C60-B7F4-23CE0E0C3356}");
  ASSERT_TRUE(id);
  EXPECT_EQ(*id, kItemInterop);
  EXPECT_EQ(id->data1, 0x3628E81Bu);
  EXPECT_EQ(id->data2, 0x3CACu);
  EXPECT_EQ(id->data3, 0x4C60u);
  EXPECT_EQ(id->data4[0], 0xB7u);
  EXPECT_EQ(id->data4[7], 0x56u);
  EXPECT_EQ(parseGUID("{3628e81b-3cac-4c60-b7f4-23ce0e0c3356}").value_or(guid{}), kItemInterop);

  // Characters are counted from 1, with the opening brace as the first, so the G in the last hex
  // place is character 37 of the 38.
  auto bad = parseGUID("{3628E81B-3CAC-4C60-B7F4-23CE0E0C335G}");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "malformed interface identifier {3628E81B-3CAC-4C60-B7F4-23CE0E0C335G} at character 37");
  EXPECT_FALSE(parseGUID("3628E81B-3CAC-4C60-B7F4-23CE0E0C3356"));
  EXPECT_FALSE(parseGUID("{3628E81B+3CAC-4C60-B7F4-23CE0E0C3356}"));
}

}  // namespace
}  // namespace ostrevane::vr
