/*
 * Checks the number and text helpers of the platform layer against fixed tables of input and
 * expected output. Number parsing must behave the same under any user locale, report how many
 * characters it used and leave its outputs alone on failure. Text conversion between UTF-8, CP932
 * and UTF-16 must round-trip, and what cannot be converted is either refused or replaced by a
 * visible mark, depending on the function.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

TEST(PlatformNumbers, ParseDoubleActsLikeStrtodInTheCLocale)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
        std::size_t used;
    };
    // The used count includes leading white space: " 12.5km" uses the blank and four characters, 5
    // in all. Overflow and underflow still count as numbers and give infinity and zero.
    const Case cases[] = {
        {" 12.5km", true, 12.5, 5}, {"+3", true, 3, 2},       {"-0.25e2,", true, -25, 7},
        {".5", true, 0.5, 2},       {"\t1e400", true, INFINITY, 6}, {"1e-400", true, 0.0, 6},
        {"km", false, 0, 0},        {"", false, 0, 0},        {"-", false, 0, 0},
        {"inf", true, INFINITY, 3}, {"-Infinity", true, -INFINITY, 9},
    };
    for (const auto& c : cases) {
        double v = -1;
        std::size_t used = 0;
        EXPECT_EQ(zplat::ParseDouble(c.text, v, &used), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_EQ(used, c.used) << c.text;
        }
    }
    double v = 0;
    EXPECT_TRUE(zplat::ParseDoubleExact(" 0.6 ", v));
    EXPECT_FALSE(zplat::ParseDoubleExact("--0.6", v));
    EXPECT_FALSE(zplat::ParseDoubleExact("0.6x", v));
    EXPECT_FALSE(zplat::ParseDoubleExact("0,6", v));
}

TEST(PlatformNumbers, ASecondSignMeansNoNumber)
{
    // strtod and strtol take a single sign; the number parsers underneath would take another.
    for (const char* text : {"--5", "+-5", "-+5", "++5", " --2.5", "--inf", "+-nan", "- 5", "--0"}) {
        // The odd starting values 7 and 99 show that a failed parse writes to neither the number
        // nor the count.
        double d = 7;
        int i = 7;
        std::size_t used = 99;
        EXPECT_FALSE(zplat::ParseDouble(text, d, &used)) << text;
        EXPECT_FALSE(zplat::ParseInt(text, i, &used)) << text;
        EXPECT_FALSE(zplat::ParseDoubleExact(text, d)) << text;
        EXPECT_EQ(d, 7) << text;
        EXPECT_EQ(i, 7) << text;
        EXPECT_EQ(used, 99u) << text;
    }
    int i = 0;
    std::size_t used = 0;
    ASSERT_TRUE(zplat::ParseInt(" -12x", i, &used));
    EXPECT_EQ(i, -12);
    EXPECT_EQ(used, 4u);
    ASSERT_TRUE(zplat::ParseInt("+7", i));
    EXPECT_EQ(i, 7);
    ASSERT_TRUE(zplat::ParseInt("-2147483648", i));
    EXPECT_EQ(i, INT_MIN);
    // One above INT_MAX is refused, not clamped.
    EXPECT_FALSE(zplat::ParseInt("2147483648", i));
}

TEST(PlatformNumbers, FormattingIgnoresTheUserLocale)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // may not exist; the assertions hold either way
    EXPECT_EQ(zplat::FormatFixed(0.6, 7), "0.6000000");
    EXPECT_EQ(zplat::FormatFixed(1.5, 6), "1.500000");
    EXPECT_EQ(zplat::FormatG(0.02), "0.02");
    EXPECT_EQ(zplat::FormatShortest(0.1), "0.1");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(PlatformNumbers, ClampToIntIsDefinedForEveryDouble)
{
    struct Case {
        double value;
        int expected;
    };
    // Fractions are cut towards zero, so -139.9 gives -139. 2147483647.9 still fits once cut,
    // while values beyond the int range stop at its nearer end.
    const Case cases[] = {
        {139.9, 139},          {-139.9, -139},         {-0.5, 0},
        {2147483647.9, INT_MAX}, {2147483648.0, INT_MAX}, {-2147483648.9, INT_MIN},
        {1e300, INT_MAX},      {-1e300, INT_MIN},      {INFINITY, INT_MAX},
        {-INFINITY, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(zplat::ClampToInt(c.value), c.expected) << c.value;
    EXPECT_EQ(zplat::ClampToInt(NAN), 0);
    EXPECT_EQ(zplat::ClampToInt(NAN, -1), -1);
}

TEST(PlatformText, Cp932RoundTripAndTheWaveDash)
{
    // "～" (U+FF5E) is 81 60 in CP932; SHIFT_JIS would map it elsewhere.
    std::string cp;
    ASSERT_TRUE(zplat::Utf8ToCp932("地震波形～A", cp));
    EXPECT_EQ(cp, std::string("\x92\x6e\x90\x6b\x94\x67\x8c\x60\x81\x60" "A"));
    std::string back;
    ASSERT_TRUE(zplat::Cp932ToUtf8(cp, back));
    EXPECT_EQ(back, "地震波形～A");
    // Two kanji of two bytes each and one single-byte letter make 5.
    EXPECT_EQ(zplat::Cp932ByteLength("地震A"), 5u);
    std::string untouched = "keep";
    EXPECT_FALSE(zplat::Cp932ToUtf8("\x81", untouched));  // truncated lead byte
    EXPECT_EQ(untouched, "keep");
    EXPECT_FALSE(zplat::Utf8ToCp932("\xff", untouched));
}

TEST(PlatformText, CharactersCp932LacksAreNamedOnceAndWrittenAsQuestionMarks)
{
    struct SCase {
        const char* Text;
        std::vector<std::string> Missing;
        const char* Written;  // UTF-8 of what the CP932 bytes read back as
    };
    // Missing characters are listed once, in order of first appearance, but each occurrence is
    // written as its own question mark: four in the fourth case. The wave emoji takes four UTF-8
    // bytes and still gives a single mark.
    const SCase cases[] = {
        {"", {}, ""},
        {"地震波形～１ｱ", {}, "地震波形～１ｱ"},
        {"Aé", {"é"}, "A?"},
        {"é한é한", {"é", "한"}, "????"},
        {"波🌊x", {"🌊"}, "波?x"},
        {"a\xff" "b", {"\xff"}, "a?b"},  // a byte that starts no character
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(zplat::Cp932MissingCharacters(c.Text), c.Missing);
        std::string back;
        ASSERT_TRUE(zplat::Cp932ToUtf8(zplat::Utf8ToCp932Lossy(c.Text), back));
        EXPECT_EQ(back, c.Written);
    }
}

TEST(PlatformText, Utf16RoundTripIncludingSurrogates)
{
    const std::string s = "ダム🌊x";
    const std::u16string w = zplat::Utf8ToUtf16(s);
    // Two katakana, a surrogate pair for the emoji and the x make five units.
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(zplat::Utf16ToUtf8(w), s);
    // Half a surrogate pair is no character and becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(zplat::Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}
