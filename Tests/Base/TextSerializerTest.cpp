// The INI-like reader over real design- and level-file snippets, typed reads, merging, the
// canonical writer with its refusals, and the string helpers.
#include "Base/Log.h"
#include "Base/TextSerializer.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Sections rendered as "[name]k=v,k=v;" so one string pins names, order, keys and values.
std::string Dump(const TextSerializer& ts) {
    std::string out;
    for (int s = 0; s < ts.GetSectionCount(); ++s) {
        // GetSection is called on a non-const object, so the const is cast away; the sections are
        // only read here.
        TextSerializer& t = const_cast<TextSerializer&>(ts);
        const Section& sec = t.GetSection(s);
        out += "[" + sec.name + "]";
        // keys and values are parallel vectors: index i in one belongs to index i in the other, in
        // file order and with duplicates kept.
        for (size_t i = 0; i < sec.keys.size(); ++i)
            out += (i ? "," : "") + sec.keys[i] + "=" + sec.values[i];
        out += ";";
    }
    return out;
}

std::string ReadFile(const std::filesystem::path& p) {
    // Binary mode keeps line endings as they are on disk, so a stray CR shows up in a comparison.
    // A file that cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test works in its own temporary directory, named after the test, so files left by one
// cannot be read by another. The shared m_ts may be closed without ever having been opened.
class TextSerializerTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("quill_ts_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        // Must come before m_ts is destroyed: destroying a serializer that is still open ends the
        // process with exit code 1, as the death test at the end shows.
        m_ts.Close();
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
    TextSerializer m_ts;
};

TEST_F(TextSerializerTest, ParsesDesignAndLevelSnippets) {
    struct Row { const char* name; const char* text; const char* expected; };
    // Structure characters win over content. In "k = x[B]" the bracket starts section B and the
    // pair k is lost, while "[B" without its closing bracket is no header, so j=2 lands in A. An
    // empty value needs at least one blank after the equals sign: "k=" is dropped, "j= " is kept
    // as empty.
    const Row rows[] = {
        {"design entity", "[Goblin]\nSpeed = 2.5 ; fast\nLife=10\n", "[Goblin]speed=2.5,life=10;"},
        {"comments and blank lines", "; header [NotASection]\n\n[Hero]\n\n; life = 3\nmana = 4\n", "[Hero]mana=4;"},
        {"CRLF", "[INFO]\r\nwidth = 20\r\nname = Cave\r\n", "[INFO]width=20,name=Cave;"},
        {"CRLF empty value", "[A]\r\nk=\r\nj= \r\n", "[A]j=;"},
        {"second equals dropped", "[A]\na = b=c\n", "[A]a=bc;"},
        {"nothing after equals ignored", "[A]\na =\nb = \n", "[A]b=;"},
        {"pairs before a header dropped", "x = 1\n[A]\ny = 2\n", "[A]y=2;"},
        {"repeated header two sections", "[A]\nk=1\n[A]\nk=2\n", "[A]k=1;[A]k=2;"},
        {"duplicate keys kept", "[A]\nk=1\nk=2\n", "[A]k=1,k=2;"},
        {"spaces in header kept", "[ Big Room ]\nk=v\n", "[ Big Room ]k=v;"},
        {"last line unterminated with comment", "[A]\na = bc;x", "[A]a=bc;"},
        {"bracket in value starts a header", "[A]\nk = x[B]\nj = 1\n", "[A];[B]j=1;"},
        {"text after the header bracket", "[A] k = v\n", "[A]k=v;"},
        {"line without equals ignored", "[STATIC]\n3 4 Wall\nwall = 3 4\n", "[STATIC]wall=3 4;"},
        {"unclosed header", "[A]\nk=1\n[B\nj=2\n", "[A]k=1,j=2;"},
        {"empty text", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows share m_ts, so it is closed before each parse; the exact match on the dump also
        // proves that no section of the previous row remains.
        m_ts.Close();
        m_ts.Parse("mem.txt", r.text);
        EXPECT_EQ(Dump(m_ts), r.expected);
    }
}

TEST_F(TextSerializerTest, TypedReadsAndInvalidSections) {
    // The blank after "empty=" matters: without it the key would be dropped and the reads below
    // would test a missing key instead of an empty value.
    m_ts.Parse("mem.txt", "[A]\none=1\ntwo=2\nzero=0\nneg=-1\nword=true\nempty= \nf = 2.5\nlist = a, b,,c\n");
    struct Row { const char* key; bool def; bool expected; };
    // Where a value is present, the default is the opposite of the expected result, so a pass
    // cannot come from the default. Here 1 and 2 read as true, while 0, -1 and the word "true"
    // read as false; missing and empty values fall back to the default.
    const Row rows[] = {{"one", false, true},   {"two", false, true},  {"zero", true, false},
                        {"neg", true, false},   {"word", true, false}, {"missing", true, true},
                        {"missing", false, false}, {"empty", true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(m_ts.ReadBool(0, r.key, r.def), r.expected);
    }
    EXPECT_EQ(m_ts.ReadInt(0, "empty", 7), 7);
    EXPECT_EQ(m_ts.ReadInt(0, "two", 7), 2);
    EXPECT_FLOAT_EQ(m_ts.ReadFloat(0, "f", 0.0f), 2.5f);
    EXPECT_EQ(m_ts.ReadString(0, "missing", "def"), "def");
    // Section 0 is the only one, so the other indices are invalid. ReadString then answers with an
    // empty string and ignores its default, unlike ReadInt, ReadFloat and ReadBool, which return
    // theirs.
    EXPECT_EQ(m_ts.ReadString(1, "one", "def"), "");
    EXPECT_EQ(m_ts.ReadString(-1, "one", "def"), "");
    EXPECT_EQ(m_ts.ReadInt(1, "one", 9), 9);
    EXPECT_FLOAT_EQ(m_ts.ReadFloat(5, "f", 1.5f), 1.5f);
    EXPECT_TRUE(m_ts.ReadBool(3, "one", true));
    // ReadList appends to what the caller's list already holds, trims the items and keeps the
    // blank one between two commas. An empty value or an invalid section returns false.
    std::vector<std::string> list{"kept"};
    EXPECT_TRUE(m_ts.ReadList(0, "list", list, ','));
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "a", "b", "", "c"}));
    EXPECT_FALSE(m_ts.ReadList(0, "empty", list, ','));
    EXPECT_FALSE(m_ts.ReadList(2, "list", list, ','));
}

// Values beyond the int range are held at its ends, never wrapped into a plausible size.
TEST_F(TextSerializerTest, IntegersBeyondTheIntRangeAreClamped) {
    // 4294967312 is 2^32 + 16, which would become 16 if cut to 32 bits. The value of huge has 41
    // digits, so it does not fit 64 bits either.
    m_ts.Parse("mem.txt", "[A]\nwrap = 4294967312\nlow = -99999999999\nhuge = 1" + std::string(40, '9') +
                              "\nlead = 12abc\nnone = x5\nedge = 2147483647\n");
    struct IntRow { const char* key; int expected; };
    // Text after leading digits is ignored, so "12abc" gives 12. A value with no leading digits
    // gives 0, not the default 7, because the key is present and not empty.
    const IntRow ints[] = {{"wrap", INT_MAX}, {"low", INT_MIN}, {"huge", INT_MAX},
                           {"lead", 12},      {"none", 0},      {"edge", INT_MAX}};
    for (const IntRow& r : ints) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(m_ts.ReadInt(0, r.key, 7), r.expected);
    }
}

TEST_F(TextSerializerTest, SaveWritesCanonicalTextThatReadsBack) {
    const std::string file = (m_dir / "Level1.txt").string();
    {
        // The inner scope closes the stream, so the bytes are on disk before Open reads them.
        std::ofstream out(file, std::ios::binary);
        out << "; level\r\n[INFO]\r\nWidth = 20 ; tiles\r\nnext=Levels/Level2.txt\r\n[ENTITIES]\r\nhero = 1 2\r\n";
    }
    ASSERT_TRUE(m_ts.Open(file));
    m_ts.GetSection(m_ts.FindOrAddSection("STATIC")).SetValue("wall", "3 4");
    ASSERT_TRUE(m_ts.Save());
    // The canonical form has LF line ends, lower-case keys, spaces around the equals sign and a
    // blank line after each section. The comment behind Width moves to a line of its own above the
    // key; the case of values and section names is kept.
    const std::string golden = "; level\n[INFO]\n; tiles\nwidth = 20\nnext = Levels/Level2.txt\n\n[ENTITIES]\nhero = 1 "
                               "2\n\n[STATIC]\nwall = 3 4\n\n";
    EXPECT_EQ(ReadFile(file), golden);
    // No temporary file may stay beside the saved one.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    TextSerializer again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(Dump(again), Dump(m_ts));
    again.Close();
}

// The commentary of a design or level file outlives a save: each comment stays above the
// header or the key it stood above, however values change and keys are added.
TEST_F(TextSerializerTest, CommentsAreWrittenBackWhereTheyStood) {
    m_ts.Parse("design.txt",
               "; The design.\n"
               "\n"
               "; Heroes.\n"
               "[Hero]\n"
               "; How fast.\n"
               "speed = 2 ; in tiles\n"
               "life = 10\n"
               "; The end of the hero.\n"
               "; Crates.\n"
               "[Crate]\n"
               "mass = 2\n"
               "; Last words; with a [bracket] and = sign\n");
    // Replacing a value keeps the key's place and both of its comments. The new key mana goes
    // behind life, and so before the comments that stand above [Crate].
    m_ts.GetSection(0).SetValue("speed", "3");
    m_ts.GetSection(0).SetValue("mana", "5");
    m_ts.GetSection(m_ts.FindOrAddSection("Torch")).SetValue("radius", "3");
    const std::string golden =
        "; The design.\n"
        "; Heroes.\n"
        "[Hero]\n"
        "; How fast.\n"
        "; in tiles\n"
        "speed = 3\n"
        "life = 10\n"
        "mana = 5\n"
        "\n"
        "; The end of the hero.\n"
        "; Crates.\n"
        "[Crate]\n"
        "mass = 2\n"
        "; Last words; with a [bracket] and = sign\n"
        "\n"
        "[Torch]\n"
        "radius = 3\n"
        "\n";
    EXPECT_EQ(m_ts.ToText(), golden);
    // Read back, the same sections and the same comment lines in the same order (the last
    // words of [Crate] now stand above [Torch], which the text cannot tell apart).
    TextSerializer again;
    again.Parse("design.txt", golden);
    EXPECT_EQ(Dump(again), Dump(m_ts));
    const auto commentLines = [](const std::string& text) {
        // Only a line whose first character is a semicolon counts as a comment line; rfind with
        // position 0 looks nowhere else.
        std::istringstream in(text);
        std::string lines;
        for (std::string line; std::getline(in, line);)
            lines += line.rfind(';', 0) == 0 ? line + "\n" : "";
        return lines;
    };
    EXPECT_EQ(commentLines(again.ToText()), commentLines(golden));
    again.Close();
}

TEST_F(TextSerializerTest, SaveRefusesWhatWouldNotReadBackAndReportsFailures) {
    const std::string file = (m_dir / "design.txt").string();
    const std::string logPath = (m_dir / "Log.txt").string();
    // The data folder and the log are process-wide, so the old folder is remembered here and put
    // back once the log is closed.
    const std::string savedFolder = g_dataFolder;
    g_dataFolder = m_dir.string();
    ASSERT_TRUE(OpenLog(logPath.c_str()));
    struct Row { const char* name; const char* section; const char* key; const char* value; };
    // Each row would change its meaning when parsed again: "a;b" would lose everything from the
    // semicolon, and "x=y" would come back as "xy".
    const Row rows[] = {{"semicolon in value", "A", "k", "a;b"},  {"bracket in value", "A", "k", "x[B]"},
                        {"newline in value", "A", "k", "a\nb"},   {"equals in key", "A", "k=j", "v"},
                        {"semicolon in key", "A", ";k", "v"},     {"empty key", "A", "", "v"},
                        {"blank key", "A", " \t", "v"},
                        {"bracket in section", "A]B", "k", "v"},  {"equals in value", "A", "k", "x=y"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        {
            // Written afresh for each row, so the check for unchanged bytes does not depend on the
            // rows before.
            std::ofstream out(file, std::ios::binary);
            out << "[Old]\nk = v\n";
        }
        TextSerializer ts;
        ASSERT_TRUE(ts.Open(file));
        ts.GetSection(ts.FindOrAddSection(r.section)).SetValue(r.key, r.value);
        EXPECT_FALSE(ts.Save());
        ts.Close();
        EXPECT_EQ(ReadFile(file), "[Old]\nk = v\n");
    }
    TextSerializer missing;
    EXPECT_FALSE(missing.Open((m_dir / "no" / "such.txt").string()));
    // After a failed Open the serializer can still be filled, but Save fails too, since the folder
    // "no" does not exist.
    missing.FindOrAddSection("A");
    EXPECT_FALSE(missing.Save());
    missing.Close();
    TextSerializer folder;
    // A directory is not accepted as a file.
    EXPECT_FALSE(folder.Open(m_dir.string()));
    folder.Close();
    // A read-only file stays as it is, whoever runs the program.
    TextSerializer readOnly;
    // The file still holds the [Old] section from the last table row, which the final comparison
    // relies on.
    ASSERT_TRUE(readOnly.Open(file));
    readOnly.GetSection(readOnly.FindOrAddSection("New")).SetValue("k", "v");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_FALSE(readOnly.Save());
    // Write access is given back so that TearDown can delete the file on platforms that protect
    // read-only files.
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    readOnly.Close();
    EXPECT_EQ(ReadFile(file), "[Old]\nk = v\n");
    // The log is closed first so that its lines are complete on disk when they are read back.
    CloseLog();
    g_dataFolder = savedFolder;
    const std::string log = ReadFile(logPath);
    EXPECT_NE(log.find("refused: section A key k value \"a;b\""), std::string::npos) << log;
    EXPECT_NE(log.find("Save failed: cannot write"), std::string::npos) << log;
    EXPECT_NE(log.find("design.txt is read-only"), std::string::npos) << log;
}

TEST_F(TextSerializerTest, MergeOverwritesKeepsAndDeepCopies) {
    m_ts.Parse("design.txt", "[Goblin]\nspeed = 1\nlife = 5\n");
    {
        // The merged serializer is closed and gone before the dump, so the result can only hold
        // copies. Speed is overwritten in its place, life stays, mana is appended and Troll
        // becomes a new section.
        TextSerializer level;
        level.Parse("level.txt", "[Goblin]\nspeed = 3\nmana = 2\n[Troll]\nlife = 9\n");
        m_ts.Merge(level);
        level.Close();
    }
    EXPECT_EQ(Dump(m_ts), "[Goblin]speed=3,life=5,mana=2;[Troll]life=9;");
    // Section names are case-sensitive, unlike keys: "Troll" is found at index 1, while "troll" is
    // added as a third section at index 2.
    EXPECT_EQ(m_ts.FindOrAddSection("Troll"), 1);
    EXPECT_EQ(m_ts.FindOrAddSection("troll"), 2);
}

TEST(StringHelpersTest, SplitsAndNames) {
    struct SplitRow { const char* in; char sep; std::vector<std::string> out; };
    // A separator in first position does not split, so ",b" stays one item, while a trailing one
    // yields an empty last item. Empty input yields no items at all.
    const SplitRow splits[] = {{"a,,b", ',', {"a", "", "b"}}, {",b", ',', {",b"}}, {"a,", ',', {"a", ""}},
                               {"", ',', {}},                 {" x | y ", '|', {"x", "y"}}};
    for (const SplitRow& r : splits) {
        SCOPED_TRACE(r.in);
        std::vector<std::string> out;
        SplitString(r.in, out, r.sep);
        EXPECT_EQ(out, r.out);
    }
    struct NameRow { const char* in; const char* name; const char* args; };
    // The text " keep " marks an output that received nothing. "f(g(x))" is cut at the last
    // opening bracket, and only one closing bracket is removed, which leaves "f(g" and "x)".
    const NameRow names[] = {{"Spawn( x )", "Spawn", "x"},     {"Spawn()", "Spawn", " keep "},
                             {"(a)", " keep ", "a"},           {"f(g(x))", "f(g", "x)"},
                             {"plain", " keep ", " keep "}};
    for (const NameRow& r : names) {
        SCOPED_TRACE(r.in);
        std::string name = " keep ";
        std::string args = " keep ";
        SplitNameAndArgs(r.in, name, args);
        std::string wantName = r.name;
        std::string wantArgs = r.args;
        // The expected texts are trimmed because both outputs come back trimmed, even one that was
        // not assigned: " keep " returns as "keep".
        TrimString(wantName);
        TrimString(wantArgs);
        EXPECT_EQ(name, wantName);
        EXPECT_EQ(args, wantArgs);
    }
    std::string name;
    std::vector<std::string> list;
    ParseNameAndList("Fire(a|b | c)", name, list);
    EXPECT_EQ(name, "Fire");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c"}));
    std::string mixed = " \tMiXeD 9_Z\r\n";
    TrimString(mixed);
    ToLowerString(mixed);
    EXPECT_EQ(mixed, "mixed 9_z");
}

TEST(TextSerializerDeathTest, DestroyingAnOpenSerializerAsserts) {
    // The block runs in a child process; leaving it without Close destroys the open serializer
    // there, and the test process survives.
    EXPECT_EXIT(
        {
            TextSerializer ts;
            ts.Parse("x.txt", "[A]\nk=v\n");
        },
        testing::ExitedWithCode(1), "");
}

} // namespace
