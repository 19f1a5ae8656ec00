/*
 * Checks how a variant converts to text, numbers and dates, how it reports its type, and how mixed
 * types compare. Missing values read as empty text but raise when a number is wanted, and
 * unreadable text raises a different exception.
 */
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace core {
namespace {

TEST(Variant, TextForms) {
  EXPECT_EQ(Variant().AsString(), "");
  EXPECT_EQ(Variant::Null().AsString(), "");
  EXPECT_EQ(Variant(1.5).AsString(), "1,5");
  EXPECT_EQ(Variant::FromCurrency(1234.5).AsString(), "1234,5");
  EXPECT_EQ(Variant(int64_t{-42}).AsString(), "-42");
  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_EQ(Variant::FromDateTime(EncodeDate(2024, 3, 5)).AsString(), "05/03/2024");
  EXPECT_EQ(Variant::FromDateTime(EncodeDate(2024, 3, 5) + EncodeTime(8, 30, 0, 0)).AsString(),
            "05/03/2024 08:30:00");
}

TEST(Variant, NumberConversions) {
  EXPECT_DOUBLE_EQ(Variant("1,5").AsFloat(), 1.5);
  // True is -1 as a number, though its text is "True".
  EXPECT_DOUBLE_EQ(Variant(true).AsFloat(), -1);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // ties to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  // This is 2^53 + 1, which a double cannot hold, so integer text must not pass through floating
  // point.
  EXPECT_EQ(Variant("9007199254740993").AsInt64(), 9007199254740993LL);
  EXPECT_EQ(Variant("-9223372036854775808").AsInt64(), INT64_MIN);
  // Text with a fraction does go through rounding, and the tie goes to the even 2.
  EXPECT_EQ(Variant("2,5").AsInt64(), 2);
  EXPECT_TRUE(Variant("true").AsBoolean());
  EXPECT_FALSE(Variant(0).AsBoolean());
  EXPECT_EQ(Variant("05/03/2024").AsDateTime(), EncodeDate(2024, 3, 5));
  EXPECT_THROW(Variant::Null().AsFloat(), EVariantError);
  EXPECT_THROW(Variant().AsInteger(), EVariantError);
  EXPECT_THROW(Variant("abc").AsFloat(), EConvertError);
  EXPECT_THROW(Variant("1.5").AsFloat(), EConvertError);
  // Out of the 32-bit range AsInteger raises instead of wrapping around.
  EXPECT_EQ(Variant(int64_t{2147483647}).AsInteger(), 2147483647);
  EXPECT_EQ(Variant(-2147483648.0).AsInteger(), INT32_MIN);
  EXPECT_THROW(Variant(int64_t{3000000000}).AsInteger(), EVariantError);
  EXPECT_THROW(Variant("-3000000000").AsInteger(), EVariantError);
}

TEST(Variant, TypeChecks) {
  EXPECT_TRUE(Variant(1).IsInteger());
  EXPECT_TRUE(Variant(int64_t{1}).IsInteger());
  EXPECT_TRUE(Variant::FromCurrency(1).IsFloat());
  EXPECT_TRUE(Variant::FromDateTime(1).IsDateTime());
  // A date is stored as a day count but does not pass as a number.
  EXPECT_FALSE(Variant::FromDateTime(1).IsNumeric());
  EXPECT_TRUE(Variant("1").IsString());
  EXPECT_TRUE(Variant::Null().IsClear());
  EXPECT_TRUE(Variant().IsClear());
  EXPECT_STREQ(Variant::TypeName(VarType::Null), "Null");
}

TEST(Variant, EqualityAndOrder) {
  EXPECT_EQ(Variant::Null(), Variant::Null());
  // Null and the unassigned value are both clear, yet not equal to each other.
  EXPECT_NE(Variant::Null(), Variant());
  EXPECT_EQ(Variant(1), Variant(1.0));
  EXPECT_EQ(Variant(int64_t{5}), Variant(5));
  // Numbers of different types compare by value, but text never equals a number here, even with
  // the same digits.
  EXPECT_NE(Variant("1"), Variant(1));
  EXPECT_EQ(Variant("abc"), Variant(std::string("abc")));
  // Mixed types have a fixed order: Null before numbers, and numbers before text, so 99 sorts
  // below "a".
  EXPECT_LT(Variant::Compare(Variant::Null(), Variant(-5)), 0);
  EXPECT_LT(Variant::Compare(Variant(2), Variant(10.5)), 0);
  EXPECT_LT(Variant::Compare(Variant(99), Variant("a")), 0);
  EXPECT_GT(Variant::Compare(Variant("b"), Variant("a")), 0);
  EXPECT_EQ(Variant::Compare(Variant(3), Variant(3.0)), 0);
}

}  // namespace
}  // namespace core
