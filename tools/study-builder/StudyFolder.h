#pragma once
// A study source folder (its format is data/samples/demo/FORMAT.md): study.xml with the
// metadata sections, datasets and variable definitions, and one CSV file of case values per
// dataset. Read and checked whole before anything is written.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Date.h"
#include "dump-text/InputFile.h"
#include "study-builder/StudySource.h"
#include "xml/Element.h"

namespace StudyBuilder {

struct TFolderMissing {
    // The record's type code: 1 discrete, 2 less-equal, 3 greater-equal, 4 interval.
    std::uint8_t Code = 0;
    // Numeric values; the text of a fixed-string one.
    double Value = 0;
    double High = 0;
    std::string Text;
};

struct TFolderVariable {
    std::int32_t ID = 0;
    std::string Name;
    // 0 numeric, 1 fixed, 2 dynamic, 3 date.
    std::uint8_t Kind = 0;
    std::uint8_t DataType = 0;
    std::int64_t Base = 0;
    std::optional<std::uint8_t> Decimals;
    bool ImplicitDecimals = false;
    std::uint8_t Measure = 0;
    // The model's additivity code, 0 to 2; the record stores it as (code + 2) mod 3.
    std::uint8_t Additivity = 1;
    std::uint8_t Length = 0;
    std::optional<std::uint32_t> RecSegNo;
    std::optional<std::uint32_t> StartPos;
    std::optional<std::uint32_t> Width;
    std::uint8_t DisplayFormat = 0;
    std::string Label;
    // Further languages: (code, text), appended to the extended information.
    std::vector<std::pair<std::string, std::string>> LanguageLabels;
    std::vector<TFolderMissing> Missing;
    std::unique_ptr<XML::TElement> Categories;
    std::unique_ptr<XML::TElement> Documentation;
    std::unique_ptr<XML::TElement> ExtendedInfo;
    // The case values, appended in case order by AppendNumber (the system-missing value for an
    // empty cell), AppendText or AppendDate (the empty date for an empty cell), each held as the
    // study stores it: a numeric, fixed-string or date column's own bytes; a dynamic-string
    // column's texts one after another, in blocks of about a MiB that split none, with where
    // each text ends. Missing values are set first, so that the range the record holds leaves
    // the user-missing ones out as they come.
    std::string Column;
    std::vector<std::string> TextBlocks;
    std::vector<std::uint64_t> TextBlockStarts;
    std::vector<std::uint64_t> TextEnds;
    // The values in Column.
    std::int64_t ValueCount = 0;
    // Over the numbers neither system- nor user-missing, over the dates that are set.
    double Low = std::numeric_limits<double>::max();
    double High = std::numeric_limits<double>::max();
    std::optional<Utils::TDate> Earliest;
    std::optional<Utils::TDate> Latest;

    // The bytes of the column of Cases values (a dynamic-string column's entries, 4 each).
    std::int64_t ColumnBytes(std::int64_t Cases) const;
    // Makes room for Cases values at once.
    void Reserve(std::int32_t Cases);
    // EStudySourceError for a value that the kind or data type cannot store.
    void AppendNumber(double Value);
    void AppendText(const std::string& Text);
    void AppendDate(const Utils::TDate& Date);
    // Whether Value is one of the variable's numeric missing values.
    bool IsUserMissing(double Value) const;
    // The values held, of any kind.
    std::int64_t HeldValues() const { return Kind == 2 ? static_cast<std::int64_t>(TextEnds.size()) : ValueCount; }
    // The dynamic-string text of case Index, which HeldValues counts; valid while no text is
    // appended.
    std::string_view TextAt(std::int64_t Index) const;
};

struct TFolderDataset {
    std::int32_t ID = 0;
    std::string Name;
    std::int32_t Cases = 0;
    std::string Data;
    // Always present: the builder adds the file name when the folder gives none.
    std::unique_ptr<XML::TElement> FileDescription;
    std::unique_ptr<XML::TElement> ExtendedInfo;
    std::vector<TFolderVariable> Variables;
};

struct TStudyFolder {
    std::vector<std::unique_ptr<XML::TElement>> Sections;
    std::vector<TFolderDataset> Datasets;
    // Named byte strings for other programs (the embedded templates among them).
    std::vector<TPSDSource> ProgramSpecificData;
};

// Reads SourceFolder/study.xml and the CSV files, each looked for in DataFolder first (when
// given) and in SourceFolder second. Anything the format does not allow raises
// EStudySourceError naming the file and the element, or the line and column.
TStudyFolder ReadStudyFolder(const std::string& SourceFolder, const std::string& DataFolder = std::string());

// The rows of a CSV text read in turn, the first the header. EStudySourceError, naming File, for
// a text the format does not allow (a file's byte-order mark is for its reader to refuse).
class TCSVRows {
public:
    TCSVRows(DumpText::TInputStream& In, std::string File);
    // The next row's fields and the line it starts on; false at the end of the text. A row of
    // more than MaxBytes is refused as soon as it passes them, Why saying what it passes.
    bool Next(std::int64_t& Line, std::vector<std::string>& Fields, std::size_t MaxBytes = MaxLineBytes,
              const std::string& Why = std::string());

private:
    int Get();
    [[noreturn]] void RefuseUnended() const;

    DumpText::TInputStream& MIn;
    std::string MFile;
    std::int64_t MLine = 1;
    std::int64_t MRowLine = 1;
    std::size_t MRowBytes = 0;
    std::size_t MMaxBytes = MaxLineBytes;
    std::string MWhy;
    int MLast = '\n';
};

// The rows of a CSV text (its first row the header), each with the line it starts on.
// EStudySourceError, naming File, for a text the format does not allow.
std::vector<std::pair<std::int64_t, std::vector<std::string>>> ParseCSV(const std::string& Text,
                                                                       const std::string& File);

} // namespace StudyBuilder
