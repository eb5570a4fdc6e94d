/*
 * Checks the conversion of braced GUID text into its 16 bytes in memory. ParseBracedGuid gives an
 * optional, empty for malformed text, while ClsidBytes gives the bytes directly and must agree
 * with it.
 */
#include <gtest/gtest.h>

#include "plugin/GuidText.h"

namespace {

TEST(GuidTextTest, BracedTextGivesTheInMemoryLayout) {
  const TGuidBytes expected{0x40, 0x7C, 0x2A, 0x5D, 0xF1, 0x93, 0x6E, 0x4B,
                            0x8A, 0x15, 0x2C, 0x6E, 0x0F, 0x9B, 0x3D, 0x70};
  EXPECT_EQ(ParseBracedGuid("{5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D70}"), expected);
  EXPECT_EQ(ParseBracedGuid("{5d2a7c40-93f1-4b6e-8a15-2c6e0f9b3d70}"), expected);
  EXPECT_EQ(ClsidBytes("{5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D70}"), expected);
}

// Each text breaks the form in one way. The one with a moved dash keeps the right length and both
// braces, so the dash positions must be checked too.
TEST(GuidTextTest, TextThatIsNotABracedGuidIsRefused) {
  for (const char* text :
       {"", "5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D70", "{5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D70",
        "{5D2A7C4093F1-4B6E-8A15-2C6E0F9B3D70-}", "{5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D7G}",
        "{5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D700}", "(5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D70)"}) {
    EXPECT_FALSE(ParseBracedGuid(text).has_value()) << text;
  }
}

// Where the system parses CLSIDs, it and our parser agree byte for byte.
TEST(GuidTextTest, SystemParserAndOursAgree) {
  for (const char* text :
       {"{00000000-0000-0000-0000-000000000000}", "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}",
        "{01234567-89AB-CDEF-0123-456789ABCDEF}", "{5D2A7C41-93F1-4B6E-8A15-2C6E0F9B3D70}"}) {
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(ParseBracedGuid(text).has_value()) << text;
    EXPECT_EQ(ClsidBytes(text), *ParseBracedGuid(text)) << text;
  }
}

}  // namespace
