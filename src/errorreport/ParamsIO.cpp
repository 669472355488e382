#include "errorreport/ParamsIO.h"

#include <sstream>

#include "errorreport/impl/SystemInfo.h"
#include "errorreport/impl/SystemText.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "xml/Document.h"
#include "xml/Element.h"

namespace ParamsIO {
namespace {

using ErrorReportImpl::ToUTF8;

// The file is read by a peer that expects the line ends of a text-mode write.
std::string WithCRLF(const std::string& Text)
{
    std::string result;
    result.reserve(Text.size() + Text.size() / 16);
    for (char c : Text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

void AddAttribute(XML::TElement* Element, const char* Name, const Unicode::TUnicode& Value)
{
    Element->AddAttribute(XML::TName(Name), XML::TAttributeValue(Value.GetNarrow()));
}

[[noreturn]] void NotWritten(const FileUtils::TFileName& Name)
{
    FileUtils::InvalidOp("Was not able to write the file '" + Name.GetFullName() + "'.");
}

} // namespace

void GetSysInfo(Vorlix::TParams& Params)
{
    // System texts are normally UTF-8 already; anything else is made UTF-8 like the other fields.
    Params.SetOS(ToUTF8(ErrorReportImpl::OperatingSystemName()));
    Params.SetOSVer(ToUTF8(ErrorReportImpl::OperatingSystemVersion()));
    Params.SetOSLanguage(ToUTF8(ErrorReportImpl::LocaleName()));
    Params.SetMemStatusBefore(ToUTF8(GetMemoryStatusText()));
}

std::string GetMemoryStatusText()
{
    return ErrorReportImpl::MemoryStatusText(ErrorReportImpl::ReadMemoryStatus());
}

FileUtils::TFileName GetParamsFileName()
{
    FileUtils::TFileName name = FileUtils::GetLocalAppDataFolder();
    name.SetPath(name.GetPath() + "Palvoro/Vorlix");
    if (!FileUtils::PathExists(name))
        FileUtils::CreateDirectory(name);
    name.SetName(ParamsName);
    name.SetExtension(ParamsExtension);
    return name;
}

void SaveParams(const Vorlix::TParams& Params) { WriteParamsFile(GetParamsFileName(), Params); }

void WriteErrInfo(XML::TElement* Root, const Vorlix::TParams& Params)
{
    XML::TElement* errInfo = Root->AddElement(XML::TName("ErrInfo"));
    errInfo->AddElement(XML::TName("Trace"), Params.GetTrace().GetNarrow());
    errInfo->AddElement(XML::TName("Message"), Params.GetMessage().GetNarrow());
    AddAttribute(errInfo, "CompanyName", Params.GetCompanyName());
    AddAttribute(errInfo, "ProgramName", Params.GetProgramName());
    AddAttribute(errInfo, "BuildDate", Params.GetBuildDate());
    AddAttribute(errInfo, "Email", Params.GetEmail());
    AddAttribute(errInfo, "Language", Params.GetLanguage());
    AddAttribute(errInfo, "ReportURL", Params.GetReportURL());
}

void WriteSysInfo(XML::TElement* Root, const Vorlix::TParams& Params)
{
    XML::TElement* sysInfo = Root->AddElement(XML::TName("SysInfo"));
    AddAttribute(sysInfo, "OS", Params.GetOS());
    AddAttribute(sysInfo, "OSVer", Params.GetOSVer());
    AddAttribute(sysInfo, "OSLanguage", Params.GetOSLanguage());
    AddAttribute(sysInfo, "MemStatusBefore", Params.GetMemStatusBefore());
    AddAttribute(sysInfo, "MemStatusAfter", Params.GetMemStatusAfter());
}

std::string ParamsFileText(const Vorlix::TParams& Params)
{
    auto* root = new XML::TElement(XML::TName(ParamsName));
    XML::TDocument document(root);
    root->AddAttribute(XML::TName("Version"), XML::TAttributeValue(ParamsVersion));
    WriteErrInfo(root, Params);
    WriteSysInfo(root, Params);
    std::ostringstream text;
    text << document;
    return WithCRLF(text.str());
}

void WriteParamsFile(const FileUtils::TFileName& Name, const Vorlix::TParams& Params)
{
    const std::string text = ParamsFileText(Params);
    if (!FileUtils::DeleteFile(Name))
        NotWritten(Name);
    bool complete = false;
    {
        FileUtils::TFile file(Name, FileUtils::TFile::WRITE, FileUtils::TFile::SHARE_NONE);
        try {
            complete = file.Write(text);
            file.Flush();
            complete = complete && file.GetSize() == static_cast<std::int64_t>(text.size());
        } catch (const FileUtils::EFileError&) {
            complete = false;
        }
    }
    // The reporter must never meet a damaged file.
    if (!complete) {
        FileUtils::DeleteFile(Name);
        NotWritten(Name);
    }
    FileUtils::SetHiddenAttribute(Name);
}

} // namespace ParamsIO
