#include "study-export/StudyExport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "dump-text/DumpText.h"
#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "errorreport/ProgramIdentity.h"
#include "fileutils/File.h"
#include "fileutils/FileName.h"
#include "fileutils/FileUtils.h"
#include "metaexport/DDIDocGenerator.h"
#include "metaexport/DublinCoreExport.h"
#include "jovstatexport/WriteFailure.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoroconvert/DatasetIO.h"
#include "palvoroconvert/JovstatExport.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "platform/BesideFile.h"

namespace StudyExport {

const char* const HelpText = R"(Usage: study-export STUDY --ddi OUT [--lang CODE] [--brief] [--no-indent] [--file-id-on-filename] [--replace]
       study-export STUDY --dc OUT [--resource K] [--lang CODE] [--replace]
       study-export STUDY --dataset ID|NAME --convert FILE [--lang CODE] [--replace]
       study-export STUDY --dataset ID|NAME --format NAME [--lang CODE] [--vars LIST]
                    [--cases TEXT] [--compute NAME=EXPR [--type N]]... [--delimiter TEXT]
                    [--names] [--labels] [--temp DIR] [--replace] OUT
       study-export -h|--help
Opens STUDY read-only and writes one export of it, as the browser's export actions do:
  --ddi OUT               the DDI 1.2.2 codebook (XML); data files are named with the
                          extension Jovstat
  --dc OUT                the external resources as Dublin Core (RDF/XML): all of them, or with
                          --resource K only definition K (numbered as study-dump --extres does)
  --lang CODE             the study language the texts are taken in (default: the default one)
  --brief                 each var element holds its attributes and its label only
  --no-indent             no indentation (line breaks stay)
  --file-id-on-filename   a data file's ID goes on fileName instead of fileDscr
  --replace               replace OUT when it exists, once the new file is complete (else an
                          existing OUT is refused); a failed export keeps the older OUT; an
                          OUT (or a file written beside it) that is STUDY itself, by a link or
                          another hard link too, is refused even so
  --dataset ID|NAME       the dataset to export: its identifier, or its name as study-dump
                          prints it
  --convert FILE          only the statistics dataset the dataset exports run over: the
                          dataset's data and metadata in the study language (--lang)
  --format NAME           the dataset exported as the browser exports it into OUT (made
                          absolute, its extension replaced by the format's; an existing one,
                          or an existing file the format writes beside it, is refused, and with
                          --replace replaced once the export succeeded, or removed then when
                          the new export writes no such file), through a temporary file in
                          --temp DIR (an existing folder; default $TMPDIR, else /tmp) that
                          is gone afterwards;
                          without the options below exactly the browser's entry point; a
                          fixed-column format (fixed, sps, sas) first runs the browser's check
                          of the variables' columns and gives its warning; what the format
                          cannot hold (missing values beyond the one range and one value, or
                          three values, of the SPSS formats; texts longer than its limit:
                          32,767 bytes in sav, sps and sas, 255 in por, 128 in stata7, 244 in
                          stata8, 255 in dbf and in a label of jsf; line breaks written as
                          blanks in dbf and dif, control characters in por and the fixed
                          columns; numbers beyond what Stata holds, written as system
                          missing) is named on standard error (and in the .missRecode
                          report of stata8 and sta); an open answer is as
                          wide as its longest value, its recorded width kept by fixed columns
  --vars LIST             only these stored variables: names separated by commas or spaces,
                          A-B for the stored variables from A to B in dataset order; the
                          variables of --compute are exported after them whether LIST names
                          them or not (a LIST of computed variables alone exports only them)
  --cases TEXT            only the cases that meet the condition TEXT: relations VAR OP VALUES
                          (OP one of = <> < <= > >=) or VAR OP VAR2, joined by And and Or from
                          left to right (each term after the first follows one), grouped in
                          parentheses; values separated by commas: numbers (-2, 1.5, 1e-5) and
                          ranges LOW-HIGH for a numeric variable, texts in quotes ('It''s') for
                          a string one, dates as 'YYYY-MM-DD' (or 'YYYY-MM', 'YYYY') for a date
                          one, and 'LOW'-'HIGH' a range of texts or dates (a range takes = and
                          <> only); a text value matches in any ASCII letter case, VAR2's text
                          exactly; a date and a string variable compare as the date's text
                          YYYY-MM-DD, a date and a numeric one not at all; a relation is false
                          when either side has no value (a missing number or date); a
                          condition that does not read whole is refused (exit 2)
  --compute NAME=EXPR     a computed variable NAME added to the export (repeatable): numbers,
                          variables, + - * /, brackets and Abs IntPart DecPart Exp Log Log10
                          Square SquareRoot Percent(X,Y); --type N after it gives its kind:
                          0 numeric (default), 1 fixed string, 2 dynamic string, 3 date. A
                          text joins 'quoted texts' and fixed-string variables with +, and with
                          --type 2 also dynamic-string variables (not inside brackets); a date
                          is one date variable or 'YYYY-MM-DD'; NAME=VAR alone copies VAR with
                          its label, value labels and missing values (and must have its kind);
                          it may name the variables of the --compute before it. A definition
                          that cannot be computed (a variable it lacks, a kind it cannot read
                          or combine, a NAME the dataset holds or a variable cannot take) is
                          refused before anything is written (exit 2)
  --delimiter TEXT        text: the field delimiter (default a tab): one or two characters of
                          Windows-1252, neither a double quote nor a line break
  --names, --labels       text: a first line of variable names, then one of labels
  Formats of --format:
@FORMATS@  Code pages: text, sav, fixed, sps (both files), sas (both files), stata7, stata8, jsf and
  statistica hold their texts in Windows-1252 (the system file and the command file say so);
  dbf and dif in the OEM code page 850; por in printable ASCII ("?" for any other letter). A
  character a code page lacks is written as "?". pandas reads the delimited text with
      pandas.read_csv(OUT, sep='\t', header=None, encoding='cp1252')
  (sep= the --delimiter; header=0 with --names and without --labels).
OUT names a file in every form: a folder is refused, and nothing is written (a dataset export's
OUT "out" beside a folder "out" is the file "out.sav"). An option that
takes a value takes it once (--compute and its --type aside), and an empty value is refused.
Exit status 0 when the file was written; 1 with the reason on standard error (for a dataset
export the browser's message, "Export failed. ..."); 2 when the command line cannot be read (one
line names the fault), and for a dataset export also when the study or the dataset is refused.
)";

std::string Help()
{
    std::string text = HelpText;
    const std::string mark = "@FORMATS@";
    return text.replace(text.find(mark), mark.size(), DataFormatHelp());
}

std::string ParseOptions(const std::vector<std::string>& Arguments, TOptions& Options)
{
    TDatasetRequest& request = Options.Request;
    DumpText::TOptionValues values;
    bool afterCompute = false;
    for (std::size_t i = 0; i < Arguments.size(); ++i) {
        const std::string& arg = Arguments[i];
        const bool hasValue = i + 1 < Arguments.size();
        auto kind = [&](TOptions::TKind Kind) -> std::string {
            if (Options.Kind != TOptions::NONE)
                return "only one export at a time: '" + arg + "' follows another";
            if (!hasValue)
                return arg + (Kind == TOptions::DATASET_EXPORT ? " needs a value" : " needs the output file");
            Options.Kind = Kind;
            Options.Output = Arguments[++i];
            return std::string();
        };
        // The options that take one value each; --compute may come again, each a variable.
        const bool takesValue = arg == "--vars" || arg == "--cases" || arg == "--compute" || arg == "--type" ||
                                arg == "--delimiter" || arg == "--temp" || arg == "--dataset" || arg == "--lang" ||
                                arg == "--resource";
        if (takesValue) {
            if (std::string fault = values.Take(arg, hasValue ? Arguments[i + 1].c_str() : nullptr, arg == "--compute" || arg == "--type"); !fault.empty())
                return fault;
        }
        std::string error;
        const bool typeOfCompute = arg == "--type";
        if (typeOfCompute && !afterCompute)
            return DumpText::TypeWithoutCompute;
        afterCompute = false;
        if (arg == "--format") {
            error = kind(TOptions::DATASET_EXPORT);
            request.Format = Options.Output;
            Options.Output.clear();
        } else if (arg == "--vars")
            request.Vars = Arguments[++i];
        else if (arg == "--cases") {
            request.HasCases = true;
            request.Cases = Arguments[++i];
        } else if (arg == "--compute") {
            request.Computes.emplace_back(Arguments[++i], 0);
            afterCompute = true;
        } else if (typeOfCompute) {
            const std::string& type = Arguments[++i];
            if (!DumpText::ReadComputeType(type, request.Computes.back().second))
                return DumpText::BadTypeValue(type);
        } else if (arg == "--delimiter") {
            request.HasDelimiter = true;
            request.Delimiter = Arguments[++i];
        } else if (arg == "--names")
            request.Names = true;
        else if (arg == "--labels")
            request.Labels = true;
        else if (arg == "--temp") {
            request.TempFolder = Arguments[++i];
        } else if (arg == "--ddi")
            error = kind(TOptions::DDI_CODEBOOK);
        else if (arg == "--dc")
            error = kind(TOptions::DUBLIN_CORE);
        else if (arg == "--convert")
            error = kind(TOptions::DATASET_CONVERT);
        else if (arg == "--dataset")
            Options.Dataset = Arguments[++i];
        else if (arg == "--lang")
            Options.Language = Arguments[++i];
        else if (arg == "--resource") {
            if (!TypeConversion::TryFromString(Arguments[++i], Options.Resource) || Options.Resource < 0)
                return "--resource needs a definition number from 0 on";
        } else if (arg == "--brief")
            Options.Brief = true;
        else if (arg == "--no-indent")
            Options.NoIndent = true;
        else if (arg == "--file-id-on-filename")
            Options.FileIDOnFileName = true;
        else if (arg == "--replace")
            Options.Replace = true;
        else if (arg.rfind("--", 0) == 0)
            return "unknown option '" + arg + "'";
        else if (Options.Study.empty())
            Options.Study = arg;
        else if (Options.Kind == TOptions::DATASET_EXPORT && Options.Output.empty())
            Options.Output = arg;
        else
            return "one study at a time: '" + arg + "' follows '" + Options.Study + "'";
        if (!error.empty())
            return error;
    }
    if (Options.Study.empty())
        return "no study file named";
    if (Options.Kind == TOptions::NONE)
        return "no export asked for (--ddi, --dc, --convert or --format)";
    const bool datasetExport = Options.Kind == TOptions::DATASET_CONVERT || Options.Kind == TOptions::DATASET_EXPORT;
    if (datasetExport != !Options.Dataset.empty())
        return Options.Dataset.empty() ? "a dataset export needs --dataset" : "--dataset belongs to a dataset export";
    const bool requestGiven = !request.IsBare() || !request.TempFolder.empty();
    if (Options.Kind != TOptions::DATASET_EXPORT && requestGiven)
        return "--vars, --cases, --compute, --delimiter, --names, --labels and --temp belong to --format";
    if (Options.Kind == TOptions::DATASET_EXPORT) {
        if (Options.Output.empty())
            return "--format needs the output file after the study";
        if (const std::string problem = CheckDatasetRequest(request); !problem.empty())
            return problem;
    }
    if (datasetExport && (Options.Resource >= 0 || Options.Brief || Options.NoIndent || Options.FileIDOnFileName))
        return "--resource, --brief, --no-indent and --file-id-on-filename do not belong to a dataset export";
    if (Options.Kind == TOptions::DDI_CODEBOOK && Options.Resource >= 0)
        return "--resource belongs to --dc";
    if (Options.Kind == TOptions::DUBLIN_CORE && (Options.Brief || Options.NoIndent || Options.FileIDOnFileName))
        return "--brief, --no-indent and --file-id-on-filename belong to --ddi";
    return std::string();
}

namespace {

// The identifier of the dataset Text names: an identifier the study holds, else the first
// dataset whose file description bears that name; -1 when none.
int FindDataset(const Palvoro::TStudy& Study, const std::string& Text)
{
    int id = 0;
    if (TypeConversion::TryFromString(Text, id) && Study.ContainsDataset(id))
        return id;
    for (int i = 0; i < Study.DatasetCount(); ++i)
        if (Study.GetDatasetAtIndex(i).GetFileDescription().GetFileName() == Text)
            return Study.GetDatasetAtIndex(i).GetID();
    return -1;
}

// The study behind the browser's open checks, or null with the reason in Error.
std::unique_ptr<Palvoro::TStudy> OpenStudy(const std::string& FileName, std::string& Error)
{
    using Palvoro::TStudy;
    const FileUtils::TFileName name(FileName);
    // A study the system does not reach (a folder the user may not search, too many links) is
    // no missing one: the open check below says the system's reason.
    if (FileUtils::FileExistsError(name) == ENOENT) {
        Error = "The study '" + FileName + "' does not exist.";
        return nullptr;
    }
    // Another program's hold is one of the open checks; a refusal of the system has its reason.
    // One lock answers both: a second one could fail for a reason of its own, which the checks
    // would not say.
    const int error = TStudy::StudyOpenError(name, true);
    if (error != 0 && !FileUtils::HeldByAnotherProgram(error)) {
        Error = "The study '" + FileName + "' cannot be read: " + FileUtils::OpenErrorReason(error, std::string());
        return nullptr;
    }
    if (error != 0 || !TStudy::IsStudy(name) || !TStudy::ValidateStudyFileSize(name) ||
        TStudy::GetStudyStatus(name) == 2 || !TStudy::CompatibleStudyVersion(name)) {
        Error = "'" + FileName + "' cannot be opened as a study (it fails the open checks).";
        return nullptr;
    }
    return std::make_unique<TStudy>(name, true);
}

// Anything at the name, a link pointing nowhere too: replacing it needs --replace.
bool NameExists(const std::string& Name)
{
    struct stat info;
    return ::lstat(Name.c_str(), &info) == 0;
}

// A dataset export: 0 written, 1 failed with the message on Err. An older file at Output goes
// only once the new one is complete: the conversion writes a locked hidden file beside it, which
// then takes its place, over the older file found at the start alone.
int ExportDataset(Palvoro::TStudy& Study, int DatasetID, const TOptions& Options, const FileUtils::TFileName& Output,
                  std::ostream& Err)
{
    // Refused before the name beside Output is reserved, as the conversion would refuse it.
    try {
        Study.GetDataset(DatasetID).CheckVariableIndex();
    } catch (const Palvoro::EInvalidFile& error) {
        Err << "Export failed. " << error.what() << "\n";
        return 1;
    }
    platform::TBesideTemp temp = platform::CreateBeside(Output.GetFullName());
    if (temp.Fd() < 0) {
        if (temp.Error() == platform::TBesideError::NameTooLong) {
            Err << platform::NameTooLongText(Options.Output) << "\n";
            return 1;
        }
        // With the system's reason: a lock the folder refused, no permission, no room; a folder
        // the user may write but not read is named as the folder.
        Err << "The file '" << Options.Output << "' "
            << (temp.Error() == platform::TBesideError::NotRegular ? "is not a regular file"
                : temp.FolderUnopened() && temp.SystemError() != ENOENT
                    ? "cannot be created, its folder cannot be opened"
                : FileUtils::FileExists(Output) ? "cannot be replaced"
                                                : "cannot be created")
            << (temp.SystemError() != 0 ? std::string(": ") + std::strerror(temp.SystemError()) : std::string())
            << ".\n";
        return 1;
    }
    // The conversion writes through a second descriptor of the temporary's own open file: the
    // temporary's lock holds from its creation to its place, and nothing is opened by name.
    const int fd = ::fcntl(temp.Fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        Err << "The file '" << Options.Output << "' cannot be created: " << std::strerror(errno) << ".\n";
        return 1;
    }
    std::unique_ptr<FileUtils::TFile> file;
    try {
        file = std::make_unique<FileUtils::TFile>(FileUtils::TFileName(temp.Name()), fd, FileUtils::TFile::READWRITE,
                                                  FileUtils::TFile::LOCKED_BY_OWNER);
    } catch (const FileUtils::EFileError& error) {
        Err << "The file '" << Options.Output << "' cannot be created. " << error.what() << "\n";
        return 1;
    }
    Memory::TShared<Progress::TProgress> progress(new Progress::TProgress);
    PalvoroConvert::TConversionResult result = PalvoroConvert::TConversionResult::OUT_OF_DISK_SPACE;
    int systemError = 0;
    try {
        result = PalvoroConvert::ConvertDataset(Study, DatasetID, std::move(file), progress, &systemError);
    } catch (const std::exception& error) {
        if (!DatasetIO::IsExportDamageError(error))
            throw;
        Err << "Export failed. " << error.what() << "\n";
        return 1;
    }
    switch (result) {
    case PalvoroConvert::TConversionResult::WRITTEN:
        // A test may stop here: the file complete and closed by the conversion, still locked.
        platform::Step();
        if (platform::PublishBeside(std::move(temp)))
            return 0;
        Err << "The file '" << Options.Output << "' "
            << (errno == EEXIST ? std::string("was changed by another program meanwhile; it was left as it is")
                                : std::string("cannot be replaced: ") + std::strerror(errno))
            << ".\n";
        return 1;
    case PalvoroConvert::TConversionResult::NAME_TAKEN:
        Err << "The file '" << Options.Output << "' appeared while the dataset was being written.\n";
        return 1;
    case PalvoroConvert::TConversionResult::OUT_OF_DISK_SPACE: break;
    case PalvoroConvert::TConversionResult::WRITE_FAILED:
        Err << "The file '" << Options.Output << "' could not be written: "
            << JovstatExport::ExportCodeText(JovstatExport::WriteFailureCode(systemError)) << ".\n";
        return 1;
    }
    Err << "Not enough free disk space for '" << Options.Output << "'.\n";
    return 1;
}

// A dataset export: the new files go in place together once all are complete, each only over
// what was at its name when the export began. Without --replace an existing file of the export's
// names is refused, and one that appears meanwhile (another run's) is left as it is and said so.
// With --replace an older file of the format's names that it wrote nothing for (a report a
// Statistica export could not make) goes then too, so that nothing beside the new files describes
// another export; files of other formats' names stay as they are. A file its owner made read-only
// stays protected: written, it is refused; not written, it stays.
int ExportDatasetTogether(Palvoro::TStudy& Study, int DatasetID, const TOptions& Options, std::ostream& Err)
{
    platform::TReplaceSet files;
    bool taken = false;
    for (const std::string& name : DatasetExportFileNames(Options.Output, Options.Request)) {
        const FileUtils::TFileName file(name);
        // Expect first puts right what a cut export left at the name.
        files.Expect(name, Options.Replace && FileUtils::FileExists(file) && !FileUtils::IsFileReadOnly(file) &&
                               ::access(name.c_str(), W_OK) == 0);
        // Refused as in the other modes, for the files beside the data file too (an older
        // command file or report would otherwise go unasked).
        if (!Options.Replace && NameExists(name)) {
            Err << "The file '" << name << "' exists already (--replace replaces it).\n";
            taken = true;
        }
    }
    if (taken)
        return 1;
    const int result = RunDatasetExport(Study, DatasetID, Options.Output, Options.Request, Err);
    return result == 0 && !DatasetIO::CommitExport(files) ? 1 : result;
}

void Export(Palvoro::TStudy& Study, const TOptions& Options, const FileUtils::TFileName& Output)
{
    if (Options.Kind == TOptions::DDI_CODEBOOK) {
        DDI::TParams params;
        params.ProgramName = Shell::GetProgramName();
        params.ProgramVersion = Shell::GetProgramVersion();
        params.BriefVariables = Options.Brief;
        params.NoIndentation = Options.NoIndent;
        params.FileIDOnFileName = Options.FileIDOnFileName;
        DDI::GenerateDDIDoc(Study, "Jovstat", params, Output);
    } else if (Options.Resource < 0) {
        DublinCore::ExportDublinCore(Study, Output);
    } else {
        DublinCore::ExportDublinCore(*Study.GetExternalResources().GetImpl()->GetExtResDef(Options.Resource), Output);
    }
}

// A name whose last part is empty, "." or ".." is a folder's whatever the disk holds.
bool NamesAFolderByItsForm(const std::string& Name)
{
    const std::string last = std::filesystem::path(Name).filename().string();
    return last.empty() || last == "." || last == "..";
}

} // namespace

int Run(const TOptions& Options, std::ostream& Err)
{
    try {
        std::string error;
        const bool datasetExport = Options.Kind == TOptions::DATASET_CONVERT || Options.Kind == TOptions::DATASET_EXPORT;
        const int refused = datasetExport ? 2 : 1;
        const std::unique_ptr<Palvoro::TStudy> study = OpenStudy(Options.Study, error);
        if (!study) {
            Err << error << "\n";
            return refused;
        }
        if (!Options.Language.empty()) {
            if (!study->ContainsLang(Options.Language)) {
                if (datasetExport)
                    return DumpText::UsageError(Err, "study-export", "the study has no language '" + Options.Language + "'");
                Err << "The study has no language '" << Options.Language << "'.\n";
                return refused;
            }
            study->SetActiveLang(Options.Language);
        }
        if (Options.Resource >= 0 && Options.Resource >= study->GetExternalResources().ExtResDefCount()) {
            Err << "The study has no resource definition " << Options.Resource << " (it has "
                << study->GetExternalResources().ExtResDefCount() << ").\n";
            return 1;
        }
        const int datasetID = datasetExport ? FindDataset(*study, Options.Dataset) : -1;
        if (datasetExport && datasetID < 0) {
            return DumpText::UsageError(Err, "study-export", "the study has no dataset '" + Options.Dataset + "'");
        }
        // OUT names a file in every kind of export. A name that ends in a folder by its form
        // ("out/", "out/.") would put a dataset export's files into it as hidden ones
        // ("out/.sav"); the other exports write OUT itself, so an existing folder there is no file
        // either. A dataset export's "out" beside a folder "out" writes "out.sav": lawful.
        const bool isFolder = [&] {
            std::error_code error;
            return std::filesystem::is_directory(Options.Output, error);
        }();
        if (isFolder && (Options.Kind != TOptions::DATASET_EXPORT || NamesAFolderByItsForm(Options.Output))) {
            Err << "The file '" << Options.Output << "' is a folder, not a file.\n";
            return 1;
        }
        if (Options.Kind == TOptions::DATASET_EXPORT && NamesAFolderByItsForm(Options.Output)) {
            Err << "The name '" << Options.Output << "' names a folder, not a file.\n";
            return 1;
        }
        if (Options.Kind == TOptions::DATASET_EXPORT) {
            // A folder at any of the names is no file to replace, with --replace or without.
            std::vector<FileUtils::TFileName> targets;
            for (const std::string& name : DatasetExportFileNames(Options.Output, Options.Request))
                targets.emplace_back(name);
            if (!DatasetIO::CheckNoFolderAmong(targets) || !DatasetIO::CheckNotStudyAmong(*study, targets))
                return 1;
            return ExportDatasetTogether(*study, datasetID, Options, Err);
        }
        const FileUtils::TFileName output(Options.Output);
        // Said before anything else about the name: --replace would not help.
        if (const std::string refusal = study->OwnFileRefusal({output}); !refusal.empty()) {
            Err << refusal << "\n";
            return 1;
        }
        if (NameExists(Options.Output)) {
            // Kept until the new file is complete: the writers replace it only then.
            if (!Options.Replace) {
                Err << "The file '" << Options.Output << "' exists already (--replace replaces it).\n";
                return 1;
            }
        }
        if (datasetExport)
            return ExportDataset(*study, datasetID, Options, output, Err);
        Export(*study, Options, output);
    } catch (const std::exception& exception) {
        Err << exception.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace StudyExport
