/*
 * Checks how TFileName splits a full name into path, name and extension, and how it builds the
 * full name again when one part changes. The parts and the full name are stored separately, so
 * several tests look at both after a refusal, where they can differ. Refusals raise
 * EInvalidFileName with one of two texts, for a bad character or for excess length. The remaining
 * tests cover copying and the byte order used by comparisons and sorted sets.
 */
#include "fileutils/FileName.h"

#include <climits>
#include <set>

#include <gtest/gtest.h>

#include "tests/fileutils/TestSupport.h"

using FileUtils::EInvalidFileName;
using FileUtils::TFileName;
using Testing::MessageOf;

namespace {

// The text lists more characters than are refused: the split cases accept names with a colon,
// star, quote or backslash, while a slash inside a part and a NUL raise it.
const std::string BadCharacters = "A filename cannot contain any of the following characters: \\/:*?\"<>|";
const std::string TooLong = "File name exceeds maximum length.";

// Path keeps its trailing slash and Extension has no dot, so the parts joined with a dot where
// needed give FullName.
struct TSplitCase {
    std::string Input;
    std::string Path, Name, Extension, FullName;
};

} // namespace

TEST(FileName, SplitsIntoFolderNameAndExtension)
{
    // The last dot after the last slash divides name and extension. A dot with nothing behind it
    // stays in the name, as in "b.", or the rebuilt name would lose it. A leading dot alone leaves
    // the name empty, as in ".profile".
    const TSplitCase cases[] = {
        {"/data/Survey.final.xml", "/data/", "Survey.final", "xml", "/data/Survey.final.xml"},
        {"readme", "", "readme", "", "readme"},
        {"/data/", "/data/", "", "", "/data/"},
        {".profile", "", "", "profile", ".profile"},
        {"notes.", "", "notes.", "", "notes."},
        {"/a/b.", "/a/", "b.", "", "/a/b."},
        {"//server/share/a.b", "//server/share/", "a", "b", "//server/share/a.b"},
        // No drives and no backslash separators here: both are ordinary characters.
        {"C:notes.txt", "", "C:notes", "txt", "C:notes.txt"},
        {"C:", "", "C:", "", "C:"},
        {"dir\\file.txt", "", "dir\\file", "txt", "dir\\file.txt"},
        {"/x/..", "/x/", "..", "", "/x/.."},
        {"/x/.", "/x/", ".", "", "/x/."},
        {"/", "/", "", "", "/"},
        {"*?\"<>|:.x", "", "*?\"<>|:", "x", "*?\"<>|:.x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        const TFileName name(c.Input);
        EXPECT_EQ(name.GetPath(), c.Path);
        EXPECT_EQ(name.GetName(), c.Name);
        EXPECT_EQ(name.GetExtension(), c.Extension);
        EXPECT_EQ(name.GetFullName(), c.FullName);
        EXPECT_STREQ(name.GetCStr(), c.FullName.c_str());
    }
}

TEST(FileName, EmptyInputEmptiesEverything)
{
    TFileName name("/a/b.c");
    name.Set("");
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(name.GetPath() + name.GetName() + name.GetExtension(), "");
    // A null pointer counts as an empty name and is no error.
    name.Set(static_cast<const char*>(nullptr));
    EXPECT_TRUE(name.IsEmpty());
}

TEST(FileName, PartsRebuildTheFullName)
{
    TFileName name;
    // The missing slash is added, so the name can be appended directly.
    name.SetPath("/tmp");
    EXPECT_EQ(name.GetPath(), "/tmp/");
    name.SetName("report");
    name.SetExtension(".txt");
    EXPECT_EQ(name.GetExtension(), "txt");
    EXPECT_EQ(name.GetFullName(), "/tmp/report.txt");
    EXPECT_EQ(name.GetNameAndExtension(), "report.txt");
    // Only one leading dot is dropped; the second belongs to the extension, which gives
    // "report..txt".
    name.SetExtension("..txt");
    EXPECT_EQ(name.GetExtension(), ".txt");
    EXPECT_EQ(name.GetFullName(), "/tmp/report..txt");
    // An empty extension takes its dot away too.
    name.SetExtension("");
    EXPECT_EQ(name.GetFullName(), "/tmp/report");
    EXPECT_EQ(name.GetNameAndExtension(), "report");
}

TEST(FileName, RefusesNulAnywhereAndSlashInsideOneName)
{
    TFileName name("/a/b.c");
    // The length is given because the constructor from a literal would stop at the NUL and yield
    // just "x".
    const std::string withNul("x\0y", 3);
    EXPECT_EQ(MessageOf<EInvalidFileName>([&] { name.SetPath(withNul); }), BadCharacters);
    EXPECT_EQ(MessageOf<EInvalidFileName>([&] { name.SetName(withNul); }), BadCharacters);
    EXPECT_EQ(MessageOf<EInvalidFileName>([&] { name.SetName("x/y"); }), BadCharacters);
    EXPECT_EQ(MessageOf<EInvalidFileName>([&] { name.SetExtension("x/y"); }), BadCharacters);
    EXPECT_EQ(MessageOf<EInvalidFileName>([&] { name.SetExtension(withNul); }), BadCharacters);
    // A refused part is left as it was.
    EXPECT_EQ(name.GetFullName(), "/a/b.c");
    // Describes the most recent refusal, so this must follow directly on the calls above.
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "TFileNameImpl::InvalidOp");
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "FileUtils::EInvalidFileName");
}

TEST(FileName, RefusedSetKeepsEarlierPartsAndTheOldFullName)
{
    TFileName name("/old/file.txt");
    // Splits into "/new/", a name with a NUL in it, and "dat". The path is stored before the name
    // is refused, and the extension is never reached.
    const std::string input = std::string("/new/na") + '\0' + "me.dat";
    EXPECT_EQ(MessageOf<EInvalidFileName>([&] { name.Set(input); }), BadCharacters);
    EXPECT_EQ(name.GetPath(), "/new/");
    EXPECT_EQ(name.GetName(), "file");
    EXPECT_EQ(name.GetFullName(), "/old/file.txt");
    // The split is over: the next change rebuilds again.
    name.SetName("other");
    // Joins the new path with the extension of the old name, since "dat" was never stored.
    EXPECT_EQ(name.GetFullName(), "/new/other.txt");
}

TEST(FileName, LengthLimitIsThePathLimit)
{
    // One slash and PATH_MAX - 2 letters make PATH_MAX - 1 bytes, which leaves room for the
    // terminating NUL.
    const std::string longest = "/" + std::string(PATH_MAX - 2, 'a');
    TFileName name(longest);
    EXPECT_EQ(name.GetFullName(), longest);

    TFileName other("/short");
    // One byte more is refused before Set changes anything, unlike the change of a single part
    // below.
    EXPECT_EQ(MessageOf<EInvalidFileName>([&] { other.Set(longest + "b"); }), TooLong);
    EXPECT_EQ(other.GetFullName(), "/short");

    // Growing by a part stores the long name, then complains.
    EXPECT_EQ(MessageOf<EInvalidFileName>([&] { name.SetExtension("x"); }), TooLong);
    EXPECT_EQ(name.GetFullName(), longest + ".x");
}

TEST(FileName, FullNameWithExtensionLeavesTheNameAlone)
{
    // The name is const: the other extension goes only into the returned string, under the same
    // rules for dots and slashes as in SetExtension.
    const TFileName name("/d/study.xml");
    EXPECT_EQ(name.GetFullNameWithExtension("bak"), "/d/study.bak");
    EXPECT_EQ(name.GetFullNameWithExtension(".tmp"), "/d/study.tmp");
    EXPECT_EQ(name.GetFullNameWithExtension(""), "/d/study");
    EXPECT_EQ(MessageOf<EInvalidFileName>([&] { (void)name.GetFullNameWithExtension("a/b"); }), BadCharacters);
    EXPECT_EQ(name.GetFullName(), "/d/study.xml");
}

TEST(FileName, CopiesAreIndependent)
{
    TFileName first("/a/b.c");
    TFileName second(first);
    second.SetName("z");
    EXPECT_EQ(first.GetFullName(), "/a/b.c");
    first = second;
    // Assigning a name to itself must not lose its parts.
    first = first;
    EXPECT_EQ(first.GetFullName(), "/a/z.c");
    second.SetExtension("q");
    EXPECT_EQ(first.GetFullName(), "/a/z.c");
}

TEST(FileName, ComparesByteForByte)
{
    EXPECT_NE(TFileName("/DATA/A.TXT"), TFileName("/data/a.txt"));
    EXPECT_EQ(TFileName("/data/a.txt"), TFileName(std::string("/data/a.txt")));
    // 'B' is 0x42 and '_' is 0x5F. With case ignored, 'b' (0x62) would come after '_' and the
    // order would turn round.
    EXPECT_LT(TFileName("aB"), TFileName("a_b"));
    EXPECT_LT(TFileName("A"), TFileName("a"));
    EXPECT_LT(TFileName("a"), TFileName("ab"));
    EXPECT_FALSE(TFileName("ab") < TFileName("a"));
    EXPECT_FALSE(TFileName("a") < TFileName("a"));
    // Bytes above 127 order after ASCII, as unsigned values.
    EXPECT_LT(TFileName("az"), TFileName("a\xc3\xa9"));

    // "/x/a" occurs twice and is kept once, while "/x/B" and "/x/b" are different names. The
    // capital sorts first.
    const std::set<TFileName> names{TFileName("/x/B"), TFileName("/x/a"), TFileName("/x/b"), TFileName("/x/a")};
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(names.begin()->GetFullName(), "/x/B");
}
