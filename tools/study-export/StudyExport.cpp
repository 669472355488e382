#include "study-export/StudyExport.h"

#include <memory>

#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "errorreport/ProgramIdentity.h"
#include "fileutils/FileName.h"
#include "fileutils/FileUtils.h"
#include "metaexport/DDIDocGenerator.h"
#include "metaexport/DublinCoreExport.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoroconvert/JovstatExport.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"

namespace StudyExport {

const char* const HelpText = R"(Usage: study-export STUDY --ddi OUT [--lang CODE] [--brief] [--no-indent] [--file-id-on-filename] [--replace]
       study-export STUDY --dc OUT [--resource K] [--lang CODE] [--replace]
       study-export STUDY --dataset ID|NAME --convert FILE [--lang CODE] [--replace]
Opens STUDY read-only and writes one export of it, as the browser's export actions do:
  --ddi OUT               the DDI 1.2.2 codebook (XML); data files are named with the
                          extension Jovstat
  --dc OUT                the external resources as Dublin Core (RDF/XML): all of them, or with
                          --resource K only definition K (numbered as study-dump --extres does)
  --lang CODE             the study language the texts are taken in (default: the default one)
  --brief                 each var element holds its attributes and its label only
  --no-indent             no indentation (line breaks stay)
  --file-id-on-filename   a data file's ID goes on fileName instead of fileDscr
  --replace               replace OUT when it exists (else an existing OUT is refused)
  --dataset ID|NAME       the dataset to export: its identifier, or its name as study-dump
                          prints it
  --convert FILE          only the statistics dataset the dataset exports run over: the
                          dataset's data and metadata in the study language (--lang)
Exit status 0 when the file was written; 1 with the reason on standard error. For a dataset
export, 2 when the command line cannot be read or the study or the dataset is refused.
)";

std::string ParseOptions(const std::vector<std::string>& Arguments, TOptions& Options)
{
    for (std::size_t i = 0; i < Arguments.size(); ++i) {
        const std::string& arg = Arguments[i];
        const bool hasValue = i + 1 < Arguments.size();
        auto kind = [&](TOptions::TKind Kind) -> std::string {
            if (Options.Kind != TOptions::NONE)
                return "Only one export at a time: " + arg + " follows another.";
            if (!hasValue)
                return arg + " needs the output file.";
            Options.Kind = Kind;
            Options.Output = Arguments[++i];
            return std::string();
        };
        std::string error;
        if (arg == "--ddi")
            error = kind(TOptions::DDI_CODEBOOK);
        else if (arg == "--dc")
            error = kind(TOptions::DUBLIN_CORE);
        else if (arg == "--convert")
            error = kind(TOptions::DATASET_CONVERT);
        else if (arg == "--dataset" && hasValue)
            Options.Dataset = Arguments[++i];
        else if (arg == "--lang" && hasValue)
            Options.Language = Arguments[++i];
        else if (arg == "--resource" && hasValue) {
            if (!TypeConversion::TryFromString(Arguments[++i], Options.Resource) || Options.Resource < 0)
                return "--resource needs a definition number from 0 on.";
        } else if (arg == "--brief")
            Options.Brief = true;
        else if (arg == "--no-indent")
            Options.NoIndent = true;
        else if (arg == "--file-id-on-filename")
            Options.FileIDOnFileName = true;
        else if (arg == "--replace")
            Options.Replace = true;
        else if (arg.rfind("--", 0) == 0)
            return "Unknown option " + arg + ".";
        else if (!Options.Study.empty())
            return "One study at a time: " + arg + " follows " + Options.Study + ".";
        else
            Options.Study = arg;
        if (!error.empty())
            return error;
    }
    if (Options.Study.empty())
        return "No study named.";
    if (Options.Kind == TOptions::NONE)
        return "No export asked for (--ddi, --dc or --convert).";
    if ((Options.Kind == TOptions::DATASET_CONVERT) != !Options.Dataset.empty())
        return Options.Dataset.empty() ? "--convert needs --dataset." : "--dataset belongs to a dataset export.";
    if (Options.Kind == TOptions::DATASET_CONVERT && (Options.Resource >= 0 || Options.Brief || Options.NoIndent ||
                                                      Options.FileIDOnFileName))
        return "--resource, --brief, --no-indent and --file-id-on-filename do not belong to a dataset export.";
    if (Options.Kind == TOptions::DDI_CODEBOOK && Options.Resource >= 0)
        return "--resource belongs to --dc.";
    if (Options.Kind == TOptions::DUBLIN_CORE && (Options.Brief || Options.NoIndent || Options.FileIDOnFileName))
        return "--brief, --no-indent and --file-id-on-filename belong to --ddi.";
    return std::string();
}

int UsageStatus(const std::vector<std::string>& Arguments)
{
    for (const std::string& argument : Arguments)
        if (argument == "--dataset" || argument == "--convert")
            return 2;
    return 1;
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
    if (!FileUtils::FileExists(name)) {
        Error = "The study '" + FileName + "' does not exist.";
        return nullptr;
    }
    if (TStudy::IsStudyOpen(name, true) || !TStudy::IsStudy(name) || !TStudy::ValidateStudyFileSize(name) ||
        TStudy::GetStudyStatus(name) == 2 || !TStudy::CompatibleStudyVersion(name)) {
        Error = "'" + FileName + "' cannot be opened as a study (it fails the open checks).";
        return nullptr;
    }
    return std::make_unique<TStudy>(name, true);
}

// A dataset export: 0 written, 1 failed with the message on Err.
int ExportDataset(Palvoro::TStudy& Study, int DatasetID, const TOptions& Options, const FileUtils::TFileName& Output,
                  std::ostream& Err)
{
    Memory::TShared<Progress::TProgress> progress(new Progress::TProgress);
    switch (PalvoroConvert::ConvertDataset(Study, DatasetID, Output, progress)) {
    case PalvoroConvert::TConversionResult::WRITTEN: return 0;
    case PalvoroConvert::TConversionResult::NAME_TAKEN:
        Err << "The file '" << Options.Output << "' appeared while the dataset was being written.\n";
        return 1;
    case PalvoroConvert::TConversionResult::OUT_OF_DISK_SPACE: break;
    }
    Err << "Not enough free disk space for '" << Options.Output << "'.\n";
    return 1;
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

} // namespace

int Run(const TOptions& Options, std::ostream& Err)
{
    try {
        std::string error;
        const bool datasetExport = Options.Kind == TOptions::DATASET_CONVERT;
        const int refused = datasetExport ? 2 : 1;
        const std::unique_ptr<Palvoro::TStudy> study = OpenStudy(Options.Study, error);
        if (!study) {
            Err << error << "\n";
            return refused;
        }
        if (!Options.Language.empty()) {
            if (!study->ContainsLang(Options.Language)) {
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
            Err << "The study has no dataset '" << Options.Dataset << "'.\n";
            return 2;
        }
        const FileUtils::TFileName output(Options.Output);
        if (FileUtils::FileExists(output)) {
            if (!Options.Replace) {
                Err << "The file '" << Options.Output << "' exists already (--replace replaces it).\n";
                return 1;
            }
            if (!FileUtils::DeleteFile(output)) {
                Err << "The file '" << Options.Output << "' exists and cannot be deleted.\n";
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
