// The entry of the DDI export: the codeBook document, its ID, and the file it is written to.
#include "metaexport/DDIDocGenerator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <streambuf>
#include <unistd.h>

#include "core/StringUtils.h"
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "platform/BesideFile.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/TextOnOneLine.h"

namespace DDI {

TParams::TParams() : SharedProgress(new Progress::TProgress) {}

namespace {

const char* const DDINamespace = "http://www.icpsr.umich.edu/DDI";

std::string LanguageCode(const Palvoro::TStudy& Study)
{
    const std::string active = Study.GetLanguage();
    return ToLower(Study.IsDefaultLanguage() || active.empty() ? Study.GetDefaultLang() : active);
}

[[noreturn]] void WriteFailed(const FileUtils::TFileName& FileName, int Error)
{
    throw EMetaExportError(PALVORO_EXCEPTION_INFO(
        "The file '" + FileName.GetFullName() + "' could not be written: " + std::strerror(Error) + ".",
        "WriteDocumentFile"));
}

// The bytes of text made or written between two steps of the write's progress.
constexpr std::size_t StepBytes = 256 * 1024;
// What an element of a codebook comes to as text, at most as a rule: the steps of the write are
// counted from it, and a count too high only slows the percentage down.
constexpr std::uint64_t ElementBytes = 160;

std::uint64_t ElementCount(const XML::TElement& Element)
{
    std::uint64_t count = 1;
    for (unsigned i = 0; i < Element.GetElementCount(); ++i)
        count += ElementCount(*Element.GetElement(i));
    return count;
}

// Collects a document's text with every line feed as CR LF (the line end of the files the
// export has always written), stepping Progress at every StepBytes.
class TSteppingText : public std::streambuf {
public:
    TSteppingText(std::string& Text, Progress::TProgress* Progress) : MText(Text), MProgress(Progress) {}

protected:
    int_type overflow(int_type C) override
    {
        if (!traits_type::eq_int_type(C, traits_type::eof()))
            Put(traits_type::to_char_type(C));
        return traits_type::not_eof(C);
    }
    std::streamsize xsputn(const char* Text, std::streamsize Count) override
    {
        for (std::streamsize i = 0; i < Count; ++i)
            Put(Text[i]);
        return Count;
    }

private:
    void Put(char C)
    {
        if (C == '\n')
            MText.push_back('\r');
        MText.push_back(C);
        if (++MSince == StepBytes) {
            MSince = 0;
            if (MProgress != nullptr)
                MProgress->Step();
        }
    }

    std::string& MText;
    Progress::TProgress* MProgress;
    std::size_t MSince = 0;
};

} // namespace

std::string GetPlainCodeBookID(const Palvoro::TStudy& Study)
{
    for (const std::string& candidate : {GetStudyCitationIDNo(Study),
                                         Study.GetDocumentDescription().GetCitation()->GetTitleStatement()->GetIDNumber(),
                                         Study.GetStudyFileName().GetName()})
        if (std::string id = MakeValidID(candidate); !id.empty())
            return id;
    return "MissingID";
}

void WriteDocumentFile(const XML::TDocument& Document, const FileUtils::TFileName& FileName, bool NoIndentation,
                       Progress::TProgress* Progress)
{
    // The text is made, then written: a step for each StepBytes of either.
    std::optional<Progress::TLevelGuard> level;
    if (Progress != nullptr) {
        const XML::TElement* root = Document.GetRootElement();
        const std::uint64_t bytes = (root != nullptr ? ElementCount(*root) : 1) * ElementBytes;
        level.emplace(*Progress, static_cast<std::uint32_t>(std::min<std::uint64_t>(2 * (bytes / StepBytes + 1), 1u << 30)));
    }
    std::string text;
    {
        TSteppingText collected(text, Progress);
        std::ostream stream(&collected);
        XML::WriteTextOnOneLine(Document, stream, std::string(), NoIndentation, true);
    }

    // Beside the target, so that the rename cannot cross file systems: the target, or the older
    // file of its name, is replaced only when every byte is on the disk.
    errno = 0;
    platform::TBesideTemp temp = platform::CreateBeside(FileName.GetFullName());
    if (temp.Fd() < 0) {
        // A device or a FIFO at the name is never replaced.
        if (temp.Error() == platform::TBesideError::NotRegular)
            throw EMetaExportError(PALVORO_EXCEPTION_INFO(
                "The file '" + FileName.GetFullName() + "' is not a regular file.", "WriteDocumentFile"));
        if (temp.Error() == platform::TBesideError::NameTooLong)
            throw EMetaExportError(
                PALVORO_EXCEPTION_INFO(platform::NameTooLongText(FileName.GetFullName()), "WriteDocumentFile"));
        // A folder the user may write but not read is named as the folder.
        if (temp.FolderUnopened() && temp.SystemError() != ENOENT)
            throw EMetaExportError(PALVORO_EXCEPTION_INFO("The file '" + FileName.GetFullName() +
                                                              "' could not be written: its folder cannot be opened: " +
                                                              std::strerror(temp.SystemError()) + ".",
                                                          "WriteDocumentFile"));
        // Refused without a failed call: a folder holds the name.
        // The system's own error where a call failed, which a kind of failure alone would not tell.
        const int error = errno != 0 ? errno : EISDIR;
        WriteFailed(FileName, temp.SystemError() != 0                                 ? temp.SystemError()
                              : temp.Error() == platform::TBesideError::NoFolder       ? ENOENT
                              : temp.Error() == platform::TBesideError::NoPermission ? EACCES
                                                                                     : error);
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(temp.Fd(), text.data() + done, std::min(text.size() - done, StepBytes));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // Removed, and its descriptor closed, before the failure is told.
            temp.Discard();
            WriteFailed(FileName, error);
        }
        done += static_cast<std::size_t>(n);
        if (Progress != nullptr)
            Progress->Step();
    }
    // The publish syncs the file before it goes in place, and removes it on a failure.
    if (!platform::PublishBeside(std::move(temp)))
        WriteFailed(FileName, errno);
}

void RefuseOwnFile(const std::string& Refusal)
{
    if (!Refusal.empty())
        throw EMetaExportError(PALVORO_EXCEPTION_INFO(Refusal, "RefuseOwnFile"));
}

void AddCodeBookLanguage(XML::TElement* CodeBook, const std::string& Code)
{
    // No language code at all is no language: the attribute is left out.
    if (!Code.empty())
        CodeBook->AddAttribute("xml-lang", ToLower(Code));
}

std::string GetCodeBookID(const Palvoro::TStudy& Study) { return TCodebookIDs(Study).CodeBook(); }

std::unique_ptr<XML::TDocument> CreateDDIDocument(const Palvoro::TStudy& Study, const std::string& Extension,
                                                  const TParams& Params)
{
    // A dataset that lost its variable index would be described without its variables.
    for (int i = 0; i < Study.DatasetCount(); ++i)
        Study.GetDatasetAtIndex(i).CheckVariableIndex();
    const TCodebookIDs ids(Study);
    auto root = std::make_unique<XML::TElement>("codeBook");
    root->AddAttribute("version", "1.2.2");
    root->AddAttribute("ID", ids.CodeBook());
    AddCodeBookLanguage(root.get(), LanguageCode(Study));
    root->AddAttribute("xmlns", DDINamespace);
    root->AddAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    root->AddAttribute("xsi:schemaLocation", std::string(DDINamespace) + " " + DDINamespace + "/Version1-2-2.xsd");
    XML::TElement* codeBook = root.get();
    auto document = std::make_unique<XML::TDocument>(root.release());
    // A step for the descriptions, one for each variable of each dataset, one for the other
    // material.
    Progress::TProgress& progress = *Params.SharedProgress;
    std::uint32_t variables = 0;
    for (int i = 0; i < Study.DatasetCount(); ++i)
        variables += static_cast<std::uint32_t>(std::max(Study.GetDatasetAtIndex(i).VarCount(), 0));
    const Progress::TLevelGuard level(progress, variables + 2);
    AddDocDscr(Study, Params, codeBook);
    AddStdyDscr(Study, Params, GetPlainCodeBookID(Study), codeBook);
    AddFileDscrs(Study, Extension, Params, codeBook);
    progress.Step();
    GenerateDataDscr(Study, Params, ids, codeBook);
    GenerateOtherMat(Study, codeBook);
    progress.Step();
    return document;
}

void GenerateDDIDoc(const Palvoro::TStudy& Study, const std::string& Extension, const TParams& Params,
                    const FileUtils::TFileName& FileName)
{
    RefuseOwnFile(Study.OwnFileRefusal({FileName}));
    // The document and its write, each in a level of its own.
    Progress::TProgress& progress = *Params.SharedProgress;
    const Progress::TLevelGuard level(progress, 1, 0);
    progress.SetSubProgress(70);
    const std::unique_ptr<XML::TDocument> document = CreateDDIDocument(Study, Extension, Params);
    progress.SetSubProgress(30);
    WriteDocumentFile(*document, FileName, Params.NoIndentation, &progress);
}

} // namespace DDI
