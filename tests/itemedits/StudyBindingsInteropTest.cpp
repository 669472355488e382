// The sections a study saves after every binding has set its value, read by xmllint: each is
// well-formed, and each binding's value stands at the place its table row names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "itemedits/StudyItemEdits.h"
#include "study-dump/StudyDump.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/itemedits/StudyBindingsSupport.h"
#include "tests/itemedits/StudyRoundTrip.h"
#include "tests/itemedits/StudyRows.h"

namespace {

using namespace Testing::StudyRoundTrip;

std::string XPath(const std::string& File, const std::string& Expression)
{
    // Both the expression and the path stand in single quotes for the shell, so neither may
    // contain one.
    const Testing::TRun run = Testing::RunReader("xmllint --xpath '" + Expression + "' '" + File + "'");
    EXPECT_EQ(run.ExitCode, 0) << Expression << ": " << run.Output << " (Debian package libxml2-utils)";
    std::string text = run.Output;
    // Only the one newline that ends the output is taken off; other white space stays part of the
    // value. The test for empty comes first because back() needs at least one character.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

TEST(StudyBindingsInterop, TheSavedSectionsAreWellFormedAndHoldEveryValueAtItsPlace)
{
    Testing::TScratchFolder folder;
    const std::string copy = folder / "study.psd";
    // The study is saved below, so the test works on a copy and the demo file stays as it is for
    // other tests.
    std::filesystem::copy_file(PALVORO_DEMO_STUDY, copy);
    const auto manager = CreateItemEditManager();
    std::map<std::string, std::string> spanStarts;
    {
        // The start years of the two time spans must be read before the bindings are filled,
        // because the check below expects each place to hold the start of the other. The block
        // ends the study's life before the dump opens the same file.
        TStudyPointer study = Open(copy, false);
        for (const char* id : {TimePeriods, CollectionDates})
            spanStarts[id] = ToString(
                dynamic_cast<const TStudyTimeSpansEdit&>(*manager->Get(id)).Get(study)->GetStart(0).GetYear());
        FillEveryBinding(*manager, study);
        ASSERT_TRUE(study->Save());
    }

    StudyDump::TDumpOptions options;
    options.Elements = options.Variables = true;
    std::ostringstream dump;
    ASSERT_EQ(StudyDump::DumpStudy(copy, options, dump), 0) << dump.str();
    // Every element the study stores, each in a file; those of the bound places by their section.
    std::map<std::string, std::string> files;
    std::istringstream lines(dump.str());
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        // An element line is a head followed by its XML: the head of "element section DocDesc
        // <DocDesc>" ends before the space, and the XML starts at the bracket.
        const std::size_t start = line.find(" <");
        if (line.rfind("element ", 0) != 0 || start == std::string::npos)
            continue;
        const std::string file = folder / ("element" + ToString(++count) + ".xml");
        Testing::WriteWholeFile(file, line.substr(start + 1));
        EXPECT_EQ(Testing::RunReader("xmllint --noout '" + file + "'").ExitCode, 0) << line;
        const std::string head = line.substr(0, start);
        // Of the data sets and variables only the first of each is kept for the value checks; the
        // other elements are checked for form alone.
        for (const auto& [part, section] : {std::pair{"element section DocDesc", "DocDesc"},
                                            {"element section StudyDesc", "StudyDesc"},
                                            {"element dataset=1 filedesc", "FileDesc"},
                                            {"element dataset=1 index=0 doc", "VarDoc"}})
            if (head == part)
                files[section] = file;
    }
    // With a section missing, files.at below would throw; stopping here shows the dump instead.
    ASSERT_EQ(files.size(), 4u) << dump.str();

    const std::vector<std::string> ids = manager->GetIDs();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Testing::TStudyRow& row = *std::find_if(Testing::StudyRows().begin(), Testing::StudyRows().end(),
                                                      [&](const Testing::TStudyRow& R) { return R.ID == ids[i]; });
        const std::string place = row.Place;
        const std::string file = files.at(place.substr(0, place.find('/')));
        // The expected texts and dates are made from the binding's position in the manager's list,
        // so FillEveryBinding has to number the bindings in that same order.
        const int index = static_cast<int>(i);
        const int kind = row.Kind;
        const bool attribute = place.find("/@") != std::string::npos;
        if (kind == 0) {
            // A permission is required unless its attribute says otherwise.
            const std::string value = XPath(file, "string(/" + place + ")");
            // In XPath the string of a missing attribute is empty, so an attribute left out passes
            // as well as FALSE.
            EXPECT_TRUE(value == "FALSE" || value.empty()) << row.ID << ": " << value;
        } else if (kind == 14) {
            EXPECT_EQ(XPath(file, "string(/" + place + "/@y)"),
                      spanStarts[row.ID == std::string(TimePeriods) ? CollectionDates : TimePeriods])
                << row.ID;
        } else if (kind == 6 || kind == 21 || kind == 25) {
            EXPECT_EQ(XPath(file, "string(/" + place + "/@y)"), ToString(Day(index).GetYear())) << row.ID;
        } else {
            const std::string expected = Testing::IsSingleText(row.ID) ? Norwegian(index) : English(index);
            // An attribute is read whole. For an element the first text node that is not blank is
            // taken, which passes over indentation and leaves out the text of child elements.
            EXPECT_EQ(XPath(file, attribute ? "string(/" + place + ")"
                                            : "normalize-space(/" + place + "/text()[normalize-space()][1])"),
                      expected)
                << row.ID << " at " << place;
        }
    }
}

} // namespace
