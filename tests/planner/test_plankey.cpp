// Plans kept by their sky texts packed into numbers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "plankey.h"

namespace yux3 {
namespace {

SkyTexts texts(std::string airmass, std::optional<std::string> b, std::optional<std::string> v, bool nearMoon = false)
{
    SkyTexts t;
    t.airmass = std::move(airmass);
    t.sky[1] = std::move(b);
    t.sky[2] = std::move(v);
    t.sky[3] = "20.55";
    t.sky[4] = "19.80";
    t.nearMoon = nearMoon;
    return t;
}

struct KeyCase {
    const char* name;
    SkyTexts a;
    SkyTexts b;
};

class PlanKeys : public testing::TestWithParam<KeyCase> {};

// Texts that differ in any way, even by where one ends and the next begins,
// pack to different keys, exactly as their joined texts differ.
TEST_P(PlanKeys, DifferExactlyAsTheTextsDo)
{
    const KeyCase& c = GetParam();
    const auto a = packedKey(c.a);
    const auto b = packedKey(c.b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a == *b, c.a.key() == c.b.key());
    EXPECT_EQ(*a == *b, c.a == c.b);
    EXPECT_EQ(*packedKey(c.a), *a);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PlanKeys,
    testing::Values(KeyCase{"Same", texts("1.23", "22.10", "21.05"), texts("1.23", "22.10", "21.05")},
                    KeyCase{"LastDigit", texts("1.23", "22.10", "21.05"), texts("1.23", "22.10", "21.06")},
                    KeyCase{"Airmass", texts("1.23", "22.10", "21.05"), texts("1.24", "22.10", "21.05")},
                    // The same characters, cut between the fields elsewhere.
                    KeyCase{"Boundary", texts("1.2", "322.10", "21.05"), texts("1.23", "22.10", "21.05")},
                    KeyCase{"LeftAloneOrEmpty", texts("1.23", std::nullopt, "21.05"), texts("1.23", "", "21.05")},
                    KeyCase{"LeftAloneOrZero", texts("1.23", std::nullopt, "21.05"), texts("1.23", "0", "21.05")},
                    KeyCase{"NoAirmassText", texts("", "22.10", "21.05"), texts("1.23", "22.10", "21.05")},
                    KeyCase{"NearMoon", texts("1.23", "22.10", "21.05", true), texts("1.23", "22.10", "21.05")}),
    [](const testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

// Texts the nibbles cannot hold are kept by their joined texts instead.
TEST(PlanKey, TextsThatDoNotPackGiveNoKey)
{
    EXPECT_FALSE(packedKey(texts("1,23", "22.10", "21.05")));
    EXPECT_FALSE(packedKey(texts("1.23", "22.10", "-1.00")));
    EXPECT_FALSE(packedKey(texts(std::string(30, '1'), "22.10", "21.05")));
    EXPECT_TRUE(packedKey(texts(std::string(10, '1'), "22.10", "21.05")));
}

}  // namespace
}  // namespace yux3
