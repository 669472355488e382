#include "study-dump/StudyDump.h"

#include <functional>
#include <memory>
#include <typeinfo>

#include "core/Exceptions.h"
#include "core/ToString.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "palvoro/Dataset.h"
#include "palvoro/FileDescription.h"
#include "palvoro/Study.h"
#include "palvoro/impl/DatasetImpl.h"
#include "palvoro/impl/StudyFormat.h"

namespace StudyDump {

const char* const HelpText = R"(Usage: study-dump FILE
       study-dump --help

Opens the study FILE read-only and prints, one item a line:

  check KEY ok|failed     the open checks in the order the browser runs them, up to the first
                          that fails: STUDY_NOT_FOUND, STUDY_ALREADY_OPEN, NOT_A_PALVORO_STUDY,
                          STUDY_TRUNCATED, STUDY_CORRUPTED, INCOMPATIBLE_STUDY_VERSION
  open OK                 every check passed and the study opened
  open KEY                the key of the first failed check; nothing is opened
  error NAME: MESSAGE     an error raised while checking, opening or reading (NAME is the
                          exception's class); the dump stops there
  header main recorded-size=N real-size=N second-header-size=N
  header second format-version=N reader-version=N compatibility=N status=N address-table=N
  header datasets count=N entry-size=N index=ID
  header sections doc-desc=ID study-desc=ID other-materials=ID var-groups=ID
                  external-resources=ID psd-index=ID ext-study-info=ID
                          the raw header fields (block identifiers as signed numbers), printed
                          when the file starts like a study and its second header can be read
  study version=N default-lang=CODE languages=N
  datasets N
  dataset index=I id=ID cases=N capacity=N vars=N name="TEXT"
                          name is the file name of the dataset's file description
  var dataset=I index=J id=ID class=N name="TEXT"
                          one line per variable index record

Texts are quoted with \" and \\ escaped and line breaks written as \n.
Exit status: 0 opened, 1 refused by a check, 2 an error was raised.
)";

namespace {

using namespace PalvoroImpl::StudyFormat;
using TypeConversion::ToString;

std::string Quote(const std::string& Text)
{
    std::string quoted = "\"";
    for (char c : Text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + "\"";
}

std::string Signed(std::uint32_t Value)
{
    return ToString(static_cast<std::int32_t>(Value));
}

void PrintHeaders(const FileUtils::TFileName& FileName, std::ostream& Out)
{
    FileUtils::TFile file(FileName, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    if (file.GetSize() < MainHeaderSize)
        return;
    FileUtils::TDataBuffer main(file, 0, MainHeaderSize);
    const std::int32_t size = main.Read_uint16(SecondHeaderSizeOffset);
    Out << "header main recorded-size=" << main.Read_uint48(RecordedSizeOffset) << " real-size=" << file.GetSize()
        << " second-header-size=" << size << "\n";
    if (size < MinSecondHeaderSize || SecondHeaderOffset + size > file.GetSize())
        return;
    FileUtils::TDataBuffer h(file, SecondHeaderOffset, size);
    Out << "header second format-version=" << h.Read_uint32(FormatVersionOffset)
        << " reader-version=" << h.Read_uint32(ReaderVersionOffset)
        << " compatibility=" << int(h.Read_uint8(CompatibilityByteOffset))
        << " status=" << int(h.Read_uint8(StatusOffset)) << " address-table=" << h.Read_uint48(AddressTableOffset)
        << "\n";
    Out << "header datasets count=" << h.Read_uint16(DatasetCountOffset)
        << " entry-size=" << h.Read_uint16(DatasetEntrySizeOffset)
        << " index=" << Signed(h.Read_uint32(DatasetIndexIDOffset)) << "\n";
    Out << "header sections doc-desc=" << Signed(h.Read_uint32(DocumentDescriptionIDOffset))
        << " study-desc=" << Signed(h.Read_uint32(StudyDescriptionIDOffset))
        << " other-materials=" << Signed(h.Read_uint32(OtherMaterialsIDOffset))
        << " var-groups=" << Signed(h.Read_uint32(VarGroupsIDOffset))
        << " external-resources=" << Signed(h.Read_uint32(ExternalResourcesIDOffset))
        << " psd-index=" << Signed(h.Read_uint32(ProgramSpecificDataIDOffset))
        << " ext-study-info=" << Signed(h.Read_uint32(ExtendedStudyInfoIDOffset)) << "\n";
}

void PrintStudy(Palvoro::TStudy& Study, std::ostream& Out)
{
    Out << "study version=" << Study.GetVersion() << " default-lang=" << Study.GetDefaultLang()
        << " languages=" << Study.LangCount() << "\n";
    Out << "datasets " << Study.DatasetCount() << "\n";
    for (int i = 0; i < Study.DatasetCount(); ++i) {
        Palvoro::TDataset& dataset = Study.GetDatasetAtIndex(i);
        PalvoroImpl::TDatasetImpl& impl = *dataset.GetImpl();
        Out << "dataset index=" << i << " id=" << dataset.GetID() << " cases=" << dataset.CaseCount()
            << " capacity=" << impl.GetCaseCapacity() << " vars=" << dataset.VarCount()
            << " name=" << Quote(dataset.GetFileDescription().GetFileName()) << "\n";
    }
    for (int i = 0; i < Study.DatasetCount(); ++i) {
        const PalvoroImpl::TDatasetImpl& impl = *Study.GetDatasetAtIndex(i).GetImpl();
        for (int j = 0; j < impl.VarCount(); ++j)
            Out << "var dataset=" << i << " index=" << j << " id=" << impl.GetVarID(j)
                << " class=" << impl.GetVarClass(j) << " name=" << Quote(impl.GetVarName(j)) << "\n";
    }
}

// Runs Step; an exception becomes an "error" line and false.
bool Guarded(std::ostream& Out, const std::function<void()>& Step)
{
    try {
        Step();
        return true;
    } catch (const std::exception& error) {
        Out << "error " << Exceptions::DemangledName(typeid(error).name()) << ": " << error.what() << "\n";
        return false;
    }
}

} // namespace

int DumpStudy(const std::string& FileName, std::ostream& Out)
{
    const FileUtils::TFileName name(FileName);
    using Palvoro::TStudy;
    struct TCheck {
        const char* Key;
        std::function<bool()> Passes;
    };
    const TCheck checks[] = {
        {"STUDY_NOT_FOUND", [&] { return FileUtils::FileExists(name); }},
        {"STUDY_ALREADY_OPEN", [&] { return !TStudy::IsStudyOpen(name, true); }},
        {"NOT_A_PALVORO_STUDY", [&] { return TStudy::IsStudy(name); }},
        {"STUDY_TRUNCATED", [&] { return TStudy::ValidateStudyFileSize(name); }},
        {"STUDY_CORRUPTED", [&] { return TStudy::GetStudyStatus(name) != StatusInvalid; }},
        {"INCOMPATIBLE_STUDY_VERSION", [&] { return TStudy::CompatibleStudyVersion(name); }},
    };
    for (const TCheck& check : checks) {
        bool passes = false;
        if (!Guarded(Out, [&] { passes = check.Passes(); }))
            return 2;
        Out << "check " << check.Key << (passes ? " ok" : " failed") << "\n";
        if (passes && std::string(check.Key) == "NOT_A_PALVORO_STUDY") {
            if (!Guarded(Out, [&] { PrintHeaders(name, Out); }))
                return 2;
        }
        if (!passes) {
            Out << "open " << check.Key << "\n";
            return 1;
        }
    }
    std::unique_ptr<TStudy> study;
    if (!Guarded(Out, [&] { study = std::make_unique<TStudy>(name, true); }))
        return 2;
    Out << "open OK\n";
    if (!Guarded(Out, [&] { PrintStudy(*study, Out); }))
        return 2;
    return 0;
}

} // namespace StudyDump
