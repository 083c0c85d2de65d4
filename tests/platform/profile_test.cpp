/*
 * Checks a store of sections, keys and values that is written as INI text and read back, and the
 * settings built on it. The tests go round through a file or through text: values are set, saved,
 * parsed and looked up again. Others parse handwritten text to fix how odd numbers, letter case
 * and damaged files are treated. The last test runs one declaration of settings through loading
 * and saving.
 */
#include "platform/profile.h"

#include <QLocale>
#include <QScopeGuard>
#include <gmock/gmock.h>

#include <locale>

#include "base/files.h"
#include "platform/setting.h"
#include "support/qt/printers.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

TEST(Profile, AnyKeyAndValueComeBackUnchanged) {
    const QStringList texts{"plain", " blanks around ", "\"quoted\"", "half\" quoted", "\ttab\t",  "C:\\new\\rows\\",
                            "a=b",   "two\r\nlines",    "[bracket]",  ";comment",      "α-pinène", "\"\\",
                            ""};
    Profile written;
    // Each text serves as key and value at once, so separators, quotes and line ends must survive
    // on both sides of the equals sign, and an empty key must be found too.
    for (const QString& text : texts)
        written.SetString("Section", text, text);
    const test::TempFolder folder;
    written.Save(folder / "a.ini");

    const Profile read = Profile::Load(folder / "a.ini");
    for (const QString& text : texts)
        EXPECT_EQ(read.Find("Section", text), text);
}

TEST(Profile, ASavedFileCutAtAnyLineEndIsToldFromAWholeOne) {
    Profile written;
    written.SetString("Main", "Mode", "1");
    written.SetString("Main", "Name", "last");
    written.SetString("Other", "Key", "value");
    const test::TempFolder folder;
    written.Save(folder / "a.ini");
    const std::string whole = ReadFile(folder / "a.ini");
    EXPECT_FALSE(Profile::IsCutShort(whole));
    EXPECT_EQ(Profile::Parse(whole).ToText(), written.ToText());
    // Cuts after each line end but the last, where the piece would be the whole file. Even the
    // first line alone must count as cut short, so a saved file has to announce its end from the
    // start.
    for (std::size_t end = whole.find('\n'); end + 1 < whole.size(); end = whole.find('\n', end + 1))
        EXPECT_TRUE(Profile::IsCutShort(whole.substr(0, end + 1))) << end;

    // People need not mark their files, and may write more after the end.
    EXPECT_FALSE(Profile::IsCutShort("[Main]\r\nMode=1\r\n"));
    EXPECT_FALSE(Profile::IsCutShort(whole + "[Mine]\r\nKey=1\r\n"));
}

TEST(Profile, ReadsWhatPeopleAndOtherProgramsWrite) {
    const Profile profile =
        Profile::Parse("; note\n[ Main ]\r\n Mode = 5 x\nMode=2\nName=caf\xE9\nstray\nBits=4294967295");
    // The first of two equal keys wins, names match in any case, and the digits before other text
    // count: "5 x" gives 5.
    EXPECT_EQ(profile.GetInt("MAIN", "mode", 1), 5);
    EXPECT_EQ(profile.GetString("MAIN", "Name"), "café");
    // A value without digits gives 0; the default is for a missing key, as in the last check of
    // this group.
    EXPECT_EQ(profile.GetInt("MAIN", "Name", 1), 0);
    // 4294967295 is 2^32 - 1, which still fits 32 bits and comes back as the signed number with
    // those bits.
    EXPECT_EQ(profile.GetInt("MAIN", "Bits", 0), -1);
    EXPECT_EQ(profile.GetInt("Other", "Mode", 7), 7);

    // A number beyond 32 bits is none that was written: its lowest bits would pass for a number within any bounds.
    const Profile edited =
        Profile::Parse("[Main]\nA=4294967297\nB=9223372036854775808\nC=-2147483649\nD=-2147483648\n");
    // A is 2^32 + 1, B is 2^63, one more than a signed 64-bit number holds, and C is one below the
    // smallest int.
    for (const char* key : {"A", "B", "C"})
        EXPECT_EQ(edited.GetInt("Main", key, 7), 7) << key;
    EXPECT_EQ(edited.GetInt("Main", "D", 7), std::numeric_limits<int>::min());
}

TEST(Profile, RemovingKeepsTheOrderOfTheRestAndFindsThem) {
    Profile profile;
    for (const char* key : {"First", "Second", "Third"})
        profile.SetString("Main", key, key);
    profile.SetString("Other", "Key", "value");
    profile.Remove("MAIN", "second");
    // Joins the existing section despite the other case, and the section keeps its first spelling.
    profile.SetString("main", "Fourth", "Fourth");
    EXPECT_EQ(profile.ToText(), "[Main]\r\nFirst=First\r\nThird=Third\r\nFourth=Fourth\r\n[Other]\r\nKey=value\r\n");
    EXPECT_EQ(profile.Find("main", "THIRD"), "Third");

    profile.RemoveSection("main");
    profile.Remove("Missing", "Key");
    EXPECT_EQ(profile.Find("Main", "First"), std::nullopt);
    // The removed section stood before this one, so the lookup must still work after the rest has
    // moved up.
    EXPECT_EQ(profile.Find("other", "key"), "value");
    EXPECT_EQ(profile.ToText(), "[Other]\r\nKey=value\r\n");
}

TEST(Profile, NumbersIgnoreACommaDecimalLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale owns the facet and deletes it, so there is no delete here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    QLocale::setDefault(QLocale::German);
    // Both locales are global to the process and would otherwise leak into later tests.
    const auto restore = qScopeGuard([&] {
        std::locale::global(previous);
        QLocale::setDefault(QLocale::system());
    });

    Profile profile;
    double mass = 195.0877;
    Setting{"Mass", mass}.Save(profile, "S");
    EXPECT_EQ(profile.ToText(), "[S]\r\nMass=195.0877\r\n");
    EXPECT_EQ(Profile::Parse(profile.ToText()).GetReal("S", "Mass", 0), 195.0877);
}

// Loading and saving both go through VisitSettings, so names, defaults and bounds are stated once.
struct Record {
    void VisitSettings(const SettingVisitor& visit) {
        visit(Setting{"Hits", hits}.Default(2).Within(0, 1000));
        visit(Setting{"Byte", byte}.Default(1).Within(0, 2).Otherwise(2));
        visit(Setting{"On", on});
        visit(Setting{"Percent", percent}.Default(0.1F));
    }

    int hits = 0;
    std::int8_t byte = 0;
    bool on = false;
    float percent = 0;
};

TEST(Setting, OneDeclarationLoadsChecksAndSaves) {
    Record record;
    // Hits is below 0 and takes its default 2; Byte is above 2 and takes the Otherwise value 2,
    // not its default 1; any nonzero On is saved as 1; the missing Percent takes 0.1, written
    // without the digits a float gains as a double.
    LoadSettings(Profile::Parse("[S]\nHits=-1\nByte=256\nOn=7"), "S", record);

    Profile saved;
    SaveSettings(saved, "S", record);
    EXPECT_EQ(saved.ToText(), "[S]\r\nHits=2\r\nByte=2\r\nOn=1\r\nPercent=0.1\r\n");

    LoadSettings(Profile::Parse("[S]\nHits=4294967299"), "S", record);
    EXPECT_EQ(record.hits, 2) << "not the 3 of its lowest bits";
}

}  // namespace
}  // namespace zarnms
