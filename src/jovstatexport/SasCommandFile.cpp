/*
 * Builds the text of a SAS program that reads a fixed-column data file into a data set with value
 * labels, variable labels and special missing values. SasMissRecodes decides which values become
 * .A to .Z, and SasProgramText uses that one list twice: for the labels in PROC FORMAT and for the
 * IF statements of the DATA step. Both must agree, or a recoded value would lose its label. Values
 * are matched by the text the data file holds, not as doubles.
 */
#include "jovstatexport/SasCommandFile.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "computing/VarMissInfo.h"
#include "core/Unicode.h"
#include "platform/AsciiCase.h"
#include "fileutils/FileName.h"
#include "jovstat/Categories.h"

namespace JovstatExport {

namespace {

// A plain pointer, so a literal must become a std::string before "+" can join the two.
const char* const EOL = "\r\n";

using Info = JovstatExts::VarMissInfo;

// Number 7 gives "V7_F"; the suffix keeps the name from ending in a digit, which SAS refuses for a
// format.
std::string FormatName(const TCommandFileVariable& Variable) { return "V" + std::to_string(Variable.Number) + "_F"; }

std::string Label(const Jovstat::TCategory& Category)
{
    return "'" + QuotedCommandText(Unicode::UTF8ToAnsi(Category.GetLabel())) + "'";
}

// The recode of the value that the data file writes as Text.
const sasMissRecode* FindRecode(const TCommandFileVariable& Variable, const std::vector<sasMissRecode>& Recodes,
                                const std::string& Text)
{
    // SasMissRecodes keeps each written text once, so at most one entry matches. The pointer given
    // back points into Recodes.
    for (const sasMissRecode& recode : Recodes)
        if (Variable.NumberText(recode.Value) == Text)
            return &recode;
    return nullptr;
}

// The catalogue lines of a variable; empty when no category can be written (a numeric
// variable's categories whose values are no numbers are left out). A value that SAS turns into
// a special missing value is labelled as that.
std::string CatalogueLines(const TCommandFileVariable& Variable, const std::vector<sasMissRecode>& Recodes)
{
    std::string lines;
    for (const TCategoryText& text : CategoryTexts(Variable)) {
        const std::string label = Label(*text.Category);
        // With 9 recoded to A, its category "Refused" gives .A='Refused', because the IF
        // statements have replaced the 9 by the time the format is applied. A missing value that
        // got no letter is left out.
        if (!Variable.IsNumeric())
            lines += "    '" + QuotedCommandText(text.Text) + "'=" + label + EOL;
        else if (const sasMissRecode* recode = FindRecode(Variable, Recodes, text.Text))
            lines += std::string("    .") + recode->Letter + "=" + label + EOL;
        else if (!Variable.Missing->IsMissing(text.Category->GetNumericValue()))
            lines += "    " + text.Text + "=" + label + EOL;
    }
    return lines;
}

// Pointer is the column after the previous entry, 1 before the first, so entries must be built in
// the order they are read. Position 5 and width 4 give the columns "5-8" and move Pointer to 9.
std::string InputEntry(const TCommandFileVariable& Variable, std::int32_t& Pointer)
{
    std::string entry = "  ";
    if (Variable.ValueType == 4) {
        // Formatted input starts where the previous entry ended; a filler's columns in between
        // would be read as the date.
        if (Variable.Position != Pointer)
            entry += "@" + std::to_string(Variable.Position) + " ";
        entry += Variable.Name + "  YYMMDD" + std::to_string(Variable.Width) + ".";
    } else {
        entry += Variable.Name + " " + (Variable.IsNumeric() ? "" : "$ ") + std::to_string(Variable.Position) + "-" +
                 std::to_string(Variable.Position + Variable.Width - 1);
        // The ".2" form makes SAS put the decimal point into digits stored without one: 1234 is
        // read as 12.34.
        if (Variable.HasImpliedDecimals())
            entry += " ." + std::to_string(Variable.ImpliedDecimalCount());
    }
    Pointer = Variable.Position + Variable.Width;
    return entry;
}

} // namespace

// Single missing values take letters from A, labelled values inside missing ranges from D to Z.
// The two groups stay distinct for up to three single values.
std::vector<sasMissRecode> SasMissRecodes(const TCommandFileVariable& Variable)
{
    std::vector<sasMissRecode> recodes;
    const Jovstat::TCategories& categories = *Variable.Categories;
    const Info& missing = *Variable.Missing;
    if (!Variable.IsNumeric() || (categories.Count() == 0 && missing.Count() == 0))
        return recodes;
    const std::size_t count = missing.NumericCount();
    auto entry = [&missing](std::size_t i) { return missing.GetNumericMissing(static_cast<unsigned>(i)); };
    // Values the data file writes alike are one value to SAS: a second recode of it would never
    // match, and would take a letter.
    std::set<std::string> texts;
    // Asking also records the text, so this test stands last in each condition; otherwise a value
    // that gets no recode would block a later one written alike.
    const auto fresh = [&](double Value) { return texts.insert(Variable.NumberText(Value)).second; };
    char letter = 'A';
    for (std::size_t i = 0; i < count; ++i)
        if (entry(i).Kind == Info::KindValue && fresh(entry(i).Value))
            recodes.push_back({entry(i).Value, letter++});
    // A range has no finite list of values to recode, so only the values that have categories are
    // taken from it; without categories nothing is left to do.
    if (categories.Count() == 0)
        return recodes;
    letter = 'D';
    auto recodeCategories = [&](auto Inside) {
        for (std::int32_t c = 0; c < categories.Count() && letter <= 'Z'; ++c) {
            const Jovstat::TCategory& category = categories.Get(c);
            if (category.HasNumericValue() && Inside(category.GetNumericValue()) && fresh(category.GetNumericValue()))
                recodes.push_back({category.GetNumericValue(), letter++});
        }
    };
    for (std::size_t i = 0; i < count; ++i)
        if (entry(i).Kind == Info::KindLowThruValue)
            recodeCategories([high = entry(i).Value](double v) { return v <= high; });
    // Two neighbouring KindRangeStart entries are the low and high end of one range, and the extra
    // step keeps the high end from opening another. With ends 7 and 9 and categories 1, 7 and 8, 7
    // becomes .D and 8 becomes .E if no letter from D on is taken yet.
    for (std::size_t i = 0; i + 1 < count; ++i)
        if (entry(i).Kind == Info::KindRangeStart && entry(i + 1).Kind == Info::KindRangeStart) {
            recodeCategories([&missing, low = entry(i).Value, high = entry(i + 1).Value](double v) {
                return missing.RangeCovers(low, high, v);
            });
            ++i;
        }
    for (std::size_t i = 0; i < count; ++i)
        if (entry(i).Kind == Info::KindValueThruHigh)
            recodeCategories([low = entry(i).Value](double v) { return v >= low; });
    return recodes;
}

bool IsSasFillerName(const std::string& Name)
{
    if (!platform::StartsWithIgnoringAsciiCase(Name, "FILLER"))
        return false;
    // The matched prefix is 6 characters long, so substr cannot start past the end. Conversion
    // stops at the first non-digit: "FILLER12" counts as a filler, while "FILLERS" converts to 0
    // and stays a variable.
    const std::string rest = Name.substr(6);
    return rest.empty() || rest == "0" || std::strtoll(rest.c_str(), nullptr, 10) > 0;
}

TSasProgramFiles SasProgramFiles(const std::string& SasFileName, const std::string& LibraryFolder,
                                 const std::string& DataFileName, std::int32_t RecordLength)
{
    TSasProgramFiles files;
    files.LibraryFolder = LibraryFolder;
    if (files.LibraryFolder.empty() || files.LibraryFolder.back() != '/')
        files.LibraryFolder += '/';
    const std::string name = FileUtils::TFileName(SasFileName).GetName();
    // A SAS data set name cannot begin with a digit, so "2024survey" becomes "Sas2024survey"; the
    // data file's path keeps the name without the prefix.
    files.MemberName = (!name.empty() && platform::IsAsciiDigit(name[0]) ? "Sas" : "") + name;
    files.DataFilePath = files.LibraryFolder + name + "." + FileUtils::TFileName(DataFileName).GetExtension();
    files.RecordLength = RecordLength;
    return files;
}

std::string SasProgramText(const std::vector<TCommandFileVariable>& Variables, const TSasProgramFiles& Files)
{
    // Fillers drop out here, and recodes and formatted below share the indexes of this list. It
    // points into Variables, which must stay unchanged meanwhile.
    std::vector<const TCommandFileVariable*> program;
    for (const TCommandFileVariable& variable : Variables)
        if (!IsSasFillerName(variable.DescriptionName))
            program.push_back(&variable);
    std::vector<std::vector<sasMissRecode>> recodes;
    for (const TCommandFileVariable* variable : program)
        recodes.push_back(SasMissRecodes(*variable));

    const std::string folder = QuotedCommandText(Files.LibraryFolder);
    // LIBRARY is a libref SAS searches for formats by itself, so the FORMAT statements find the
    // catalogue without further options.
    std::string out = "LIBNAME LIBRARY '" + folder + "';" + EOL + "LIBNAME OUT '" + folder + "';" + EOL;

    out += std::string("PROC FORMAT LIBRARY=LIBRARY ;") + EOL;
    // Marks the variables whose format was really defined; a FORMAT statement naming an undefined
    // one would be an error in SAS.
    std::vector<bool> formatted(program.size(), false);
    for (std::size_t v = 0; v < program.size(); ++v) {
        const std::string lines = CatalogueLines(*program[v], recodes[v]);
        if (lines.empty())
            continue;
        formatted[v] = true;
        out += "  Value  " + std::string(program[v]->IsNumeric() ? "" : "$") + FormatName(*program[v]) + EOL + lines +
               "  ;" + EOL;
    }
    out += std::string("RUN;") + EOL;

    out += "DATA  OUT." + Files.MemberName + ";" + EOL;
    out += " INFILE '" + QuotedCommandText(Files.DataFilePath) + "' LRECL = " + std::to_string(Files.RecordLength) +
           ";" + EOL;
    out += std::string(" INPUT") + EOL;
    std::int32_t pointer = 1;
    for (std::size_t v = 0; v < program.size(); ++v) {
        out += InputEntry(*program[v], pointer);
        // Breaks the line after every tenth entry, which keeps the INPUT statement from becoming
        // one very long line.
        if ((v + 1) % 10 == 0)
            out += EOL;
    }
    out += std::string(" ;") + EOL + EOL;

    for (std::size_t v = 0; v < program.size(); ++v)
        if (formatted[v])
            out += "  FORMAT  " + program[v]->Name + " " + FormatName(*program[v]) + ". ;" + EOL;

    out += std::string("  LABEL") + EOL;
    for (const TCommandFileVariable* variable : program)
        out += "    " + variable->Name + "='" + QuotedCommandText(variable->Label) + "'" + EOL;
    out += std::string("  ;") + EOL;

    // These run for each record after INPUT has read it, giving for example "IF  V1 = 9  THEN  V1
    // = .A ;". A value already turned into a special missing value equals no later number, so it
    // is recoded once.
    for (std::size_t v = 0; v < program.size(); ++v)
        for (const sasMissRecode& recode : recodes[v])
            out += "  IF  " + program[v]->Name + " = " + program[v]->NumberText(recode.Value) + "  THEN  " +
                   program[v]->Name + " = ." + recode.Letter + " ;" + EOL;

    out += std::string("  ;") + EOL + "RUN;" + EOL;
    return out;
}

} // namespace JovstatExport
