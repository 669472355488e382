#include "study-export/StudyExport.h"

#include <memory>

#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "errorreport/ProgramIdentity.h"
#include "fileutils/FileName.h"
#include "fileutils/FileUtils.h"
#include "metaexport/DDIDocGenerator.h"
#include "metaexport/DublinCoreExport.h"
#include "palvoro/container/Study.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"

namespace StudyExport {

const char* const HelpText = R"(Usage: study-export STUDY --ddi OUT [--lang CODE] [--brief] [--no-indent] [--file-id-on-filename] [--replace]
       study-export STUDY --dc OUT [--resource K] [--lang CODE] [--replace]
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
Exit status 0 when the file was written; 1 with the reason on standard error.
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
        return "No export asked for (--ddi or --dc).";
    if (Options.Kind == TOptions::DDI_CODEBOOK && Options.Resource >= 0)
        return "--resource belongs to --dc.";
    if (Options.Kind == TOptions::DUBLIN_CORE && (Options.Brief || Options.NoIndent || Options.FileIDOnFileName))
        return "--brief, --no-indent and --file-id-on-filename belong to --ddi.";
    return std::string();
}

namespace {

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
        const std::unique_ptr<Palvoro::TStudy> study = OpenStudy(Options.Study, error);
        if (!study) {
            Err << error << "\n";
            return 1;
        }
        if (!Options.Language.empty()) {
            if (!study->ContainsLang(Options.Language)) {
                Err << "The study has no language '" << Options.Language << "'.\n";
                return 1;
            }
            study->SetActiveLang(Options.Language);
        }
        if (Options.Resource >= 0 && Options.Resource >= study->GetExternalResources().ExtResDefCount()) {
            Err << "The study has no resource definition " << Options.Resource << " (it has "
                << study->GetExternalResources().ExtResDefCount() << ").\n";
            return 1;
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
        Export(*study, Options, output);
    } catch (const std::exception& exception) {
        Err << exception.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace StudyExport
