#include "study-export/DatasetExport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include <sys/stat.h>

#include "computing/CaseSelect.h"
#include "computing/Computing.h"
#include "core/MessageBoxes.h"
#include "core/Unicode.h"
#include "dump-text/DumpText.h"
#include "computing/ExcInfo.h"
#include "fileutils/FileName.h"
#include "fileutils/FileUtils.h"
#include "jovstatexport/ExportTextData.h"
#include "jovstatexport/VarDesc.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/variables/Variable.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "palvoroconvert/VariableLocations.h"
#include "platform/Process.h"
#include "translation/LanguageDB.h"
#include "translation/LanguageLoader.h"

namespace StudyExport {

namespace {

// The kinds of the dataset's variables as a computed definition reads them, and after them the
// variables computed before it (a later one has no value yet when it is computed).
Computing::TKindLookup DatasetKinds(Palvoro::TStudy& Study, int DatasetID,
                                    const std::vector<DatasetIO::TCompute>& Before)
{
    const PalvoroImpl::TDatasetImpl& dataset = *Study.GetDataset(DatasetID).GetImpl();
    return [&dataset, &Before](const std::string& Name) -> std::optional<Computing::TVariableKind> {
        for (int i = 0; i < dataset.VarCount(); ++i)
            if (platform::EqualsIgnoringAsciiCase(dataset.GetVarName(i), Name))
                return Computing::TVariableKind{dataset.GetVarClass(i), dataset.GetVarName(i)};
        for (const DatasetIO::TCompute& compute : Before)
            if (platform::EqualsIgnoringAsciiCase(compute.Definition.MName, Name))
                return Computing::TVariableKind{compute.Definition.MValueType, compute.Definition.MName};
        return std::nullopt;
    };
}

// The shipped common language database, which holds the browser's warnings; null with the
// reason in Problem when it cannot be used.
std::unique_ptr<Translation::LangDB::TLanguageDB> OpenCommonLangDB(std::string& Problem)
{
    const auto spec = Translation::ProgramLanguageDBs()[1];
    const std::filesystem::path exe = platform::ExecutableFolder();
    // The build tree keeps the databases in bin/ beside the tools' folder.
    for (const std::filesystem::path& folder : {exe / ".." / "bin", exe, exe / ".." / "share" / "palvoro"}) {
        const FileUtils::TFileName file((folder / spec.FileName).lexically_normal().string());
        std::error_code unreachable;
        if (!std::filesystem::is_regular_file(file.GetFullName(), unreachable))
            continue;
        std::unique_ptr<Translation::LangDB::TLanguageDB> db = Translation::OpenCheckedLanguageDB(file, Problem);
        if (db != nullptr)
            Problem = Translation::LanguageDBMismatch(*db, file, spec.ID, spec.Version);
        return Problem.empty() ? std::move(db) : nullptr;
    }
    Problem = spec.FileName + " is neither beside the program nor in ../bin or ../share/palvoro.";
    return nullptr;
}

// The browser refuses a fixed-column export whose variables lack their columns with a warning;
// the tool gives that warning too, each variable's name after its number. True when refused.
bool ColumnsRefused(Palvoro::TStudy& Study, int DatasetID, std::ostream& Err)
{
    const Palvoro::TDataset& dataset = Study.GetDataset(DatasetID);
    const PalvoroConvert::TLocationCheck check = PalvoroConvert::CheckLocations(dataset);
    if (check.Ok())
        return false;
    std::string problem;
    if (const auto db = OpenCommonLangDB(problem)) {
        const PalvoroConvert::TLocationMessage message = PalvoroConvert::LocationMessage(check, *db, &dataset);
        ShowWarningMessage(message.Text, message.Caption);
    } else {
        Err << problem << "\nThe variables' columns do not allow a fixed-column export ("
            << PalvoroConvert::DescribeLocationCheck(check) << ").\n";
    }
    return true;
}

} // namespace

const std::vector<TDataFormatRow>& DataFormats()
{
    static const std::vector<TDataFormatRow> formats = {
        {"text", &DatasetIO::DelimitedTextFormat, true,
         "delimited text (.txt): one line per case, tab-delimited unless --delimiter"},
        {"sav", &DatasetIO::SpssFormat, false,
         "SPSS system file (.sav): names, labels, value labels, missing values, measure levels"},
        {"fixed", &DatasetIO::FixedFormatASCIIFormat, false,
         "fixed-column text (.dat): one line per case, every value in its own columns"},
        {"sps", &DatasetIO::SPSSSyntaxFormat, false,
         "fixed-column text (.dat) and the SPSS command file that reads it (.sps)"},
        {"sas", &DatasetIO::SASSyntaxFormat, false,
         "fixed-column text (.dat) and the SAS program that reads it (.sas)"},
        {"por", &DatasetIO::SPSSPortableFormat, false,
         "SPSS portable file (.por): lines of 80 characters, numbers in base 30"},
        {"dbf", &DatasetIO::DBaseFormat, false,
         "dBase III table (.dbf): texts in the OEM code page, fields of at most 255"},
        {"dif", &DatasetIO::DIFFormat, false,
         "Data Interchange Format (.dif): one tuple per case, texts in the OEM code page"},
        {"stata7", &DatasetIO::Stata7Format, false,
         "Stata 7 data file (.dta, release 110); every missing value is \".\""},
        {"stata8", &DatasetIO::Stata8Format, false,
         "Stata 8 data file (.dta, release 113): user-missing values as .a, .b ..., listed in a .missRecode"},
        {"jsf", &DatasetIO::Jsf96Format, false,
         "native data-file set (.jsf, .ind, .dkm): texts and dates as codes with their labels"},
        {"statistica", &DatasetIO::StatisticaFormat, false,
         "Statistica data file (.sta) through the library the setting StatisticaLibrary names"},
    };
    return formats;
}

const TDataFormatRow* FindDataFormat(const std::string& Name)
{
    for (const TDataFormatRow& row : DataFormats())
        if (Name == row.Name)
            return &row;
    return nullptr;
}

std::string DataFormatHelp()
{
    std::string text;
    for (const TDataFormatRow& row : DataFormats())
        text += std::string("                            ") + row.Name +
                std::string(std::strlen(row.Name) < 6 ? 8 - std::strlen(row.Name) : 2, ' ') + row.Help + "\n";
    return text;
}

std::string CheckDatasetRequest(const TDatasetRequest& Request)
{
    const TDataFormatRow* row = FindDataFormat(Request.Format);
    if (!row)
        return "unknown format '" + Request.Format + "'";
    // A list of separators alone would reach the export as a selection of nothing.
    if (!Request.Vars.empty() && Request.Vars.find_first_not_of(" ,\t\n\r\f\v") == std::string::npos)
        return "--vars '" + Request.Vars + "' names no variable";
    if (!row->TextOptions && (Request.HasDelimiter || Request.Names || Request.Labels))
        return "--delimiter, --names and --labels belong to --format text";
    // A folder that is not there would be replaced by the driver's fallbacks without a word.
    if (!Request.TempFolder.empty()) {
        // Missing only where nothing is there; a folder the system does not reach says why.
        struct stat info {};
        if (::stat(Request.TempFolder.c_str(), &info) != 0)
            return "--temp '" + Request.TempFolder + "' " +
                   (errno == ENOENT ? std::string("does not exist")
                                    : std::string("cannot be reached: ") + std::strerror(errno));
        if (!S_ISDIR(info.st_mode))
            return "--temp '" + Request.TempFolder + "' is not a folder";
    }
    if (Request.HasDelimiter && Request.Delimiter.empty())
        return "--delimiter needs a text";
    std::string ansi;
    if (Request.HasDelimiter && !Unicode::UTF8ToAnsiExactly(Request.Delimiter, ansi))
        return "--delimiter '" + Request.Delimiter + "' holds a character the ANSI code page (" +
               platform::AnsiCodePage().GetEncodingName() + ") cannot write";
    // The delimited text holds at most two characters; a quotation mark encloses a value that holds
    // a character of the delimiter, and a line break ends the case: either would make the file
    // unreadable.
    if (ansi.size() > 2)
        return "--delimiter takes at most two characters";
    if (ansi.find('"') != std::string::npos)
        return "--delimiter cannot hold a double quote";
    if (ansi.find_first_of("\r\n") != std::string::npos)
        return "--delimiter cannot hold a line feed or carriage return";
    return std::string();
}

std::string DatasetExportFileName(const std::string& Output, const TDatasetRequest& Request)
{
    // A working folder that is gone leaves the name as given: the export's own open then says why.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(Output, error);
    FileUtils::TFileName name((error ? std::filesystem::path(Output) : absolute).lexically_normal().string());
    name.SetExtension(FindDataFormat(Request.Format)->Format().Extension);
    return name.GetFullName();
}

std::vector<std::string> DatasetExportFileNames(const std::string& Output, const TDatasetRequest& Request)
{
    std::vector<std::string> names;
    for (const FileUtils::TFileName& file :
         DatasetIO::ExportFiles(FindDataFormat(Request.Format)->Format(), DatasetExportFileName(Output, Request)))
        names.push_back(file.GetFullName());
    return names;
}

int RunDatasetExport(Palvoro::TStudy& Study, int DatasetID, const std::string& Output, const TDatasetRequest& Request,
                     std::ostream& Err)
{
    const TDataFormatRow& row = *FindDataFormat(Request.Format);
    FileUtils::TFileName temp = FileUtils::GetOSTempDir();
    if (!Request.TempFolder.empty())
        temp.SetPath(Request.TempFolder);
    temp.SetName("export");
    const FileUtils::TFileName output(DatasetExportFileName(Output, Request));
    if (row.Format().FixedColumns && ColumnsRefused(Study, DatasetID, Err))
        return 1;
    // Without options these are the entry point's own.
    DatasetIO::TExportOptions options;
    std::string leftOut;
    options.LeftOut = &leftOut;
    options.VariableSelection = Request.Vars;
    options.CaseSelection = Request.Cases;
    // Checked by CheckDatasetRequest: every character has its byte.
    if (Request.HasDelimiter)
        Unicode::UTF8ToAnsiExactly(Request.Delimiter, options.Delimiter);
    if (Request.Names)
        options.Flags |= JovstatExport::EXPORT_TEXTDATA::NameRowFlag;
    if (Request.Labels)
        options.Flags |= JovstatExport::EXPORT_TEXTDATA::LabelRowFlag;
    for (const auto& [text, type] : Request.Computes) {
        DatasetIO::TCompute compute;
        try {
            compute.Definition = Computing::ParseDefinition(text, type);
        } catch (const ExcInfo& error) {
            return DumpText::UsageError(Err, "study-export", "--compute " + text + ": " + error.GetMessage());
        }
        // A name the export's variables cannot take would fail inside the export.
        if (!VarCollection::IsValidVariableName(compute.Definition.MName))
            return DumpText::UsageError(Err, "study-export",
                                        "--compute " + text + ": the name '" + compute.Definition.MName +
                                            "' is no variable name: 1 to 32 characters, a letter a-z or A-Z "
                                            "first, then letters, digits and . _ # @ $");
        // Refused here, before anything is written, rather than failing at the first case.
        if (const std::string refusal =
                Computing::DefinitionRefusal(compute.Definition, type, DatasetKinds(Study, DatasetID, options.Computes));
            !refusal.empty())
            return DumpText::UsageError(Err, "study-export", "--compute " + text + ": " + refusal);
        options.Computes.push_back(compute);
    }
    // A condition that does not read is a command line that cannot be read, as a definition is.
    if (Request.HasCases) {
        try {
            CaseSelect::CheckNotEmpty(Request.Cases);
        } catch (const ExcInfo& error) {
            return DumpText::UsageError(Err, "study-export", "--cases " + Request.Cases + ": " + error.GetMessage());
        }
    }
    std::string refusedCases;
    options.RefusedCaseSelection = &refusedCases;
    if (!DatasetIO::RunExport(Study, DatasetID, output, temp, row.Format(), options)) {
        if (!refusedCases.empty())
            return DumpText::UsageError(Err, "study-export", "--cases " + Request.Cases + ": " + refusedCases);
        return 1;
    }
    Err << leftOut;
    return 0;
}

} // namespace StudyExport
