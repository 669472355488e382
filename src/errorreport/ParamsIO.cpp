/*
 * Turns error-report parameters into an XML file and back. Writing builds the whole document text
 * in memory, changes its line ends and only then replaces the file. Strict reading goes from the
 * parser through ReadDocument, which checks root and version, to ReadParams, and raises on the
 * first failure. Salvaging takes the same kind of text leniently and answers nullopt instead of
 * raising for its own errors. Both readers share FillErrInfo and FillSysInfo, so the names used
 * there must match those in WriteErrInfo and WriteSysInfo.
 */
#include "errorreport/ParamsIO.h"

#include <memory>
#include <sstream>

#include "errorreport/impl/SystemInfo.h"
#include "errorreport/impl/SystemText.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "core/ToString.h"
#include "xml/Attribute.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace ParamsIO {
namespace {

using ErrorReportImpl::ToUTF8;

// The file is read by a peer that expects the line ends of a text-mode write.
std::string WithCRLF(const std::string& Text)
{
    std::string result;
    // Room for one added '\r' per 16 characters, so 1600 characters reserve 1700; more line breaks
    // than that merely make the string grow.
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

// Raises EUnicodeError for a text the validator refuses.
Unicode::TUnicode Checked(const std::string& Text)
{
    // Validate answers -1 for a text without a fault; any other result becomes the exception,
    // before a TUnicode is built from the text.
    if (Unicode::TUTF8Validator::Validate(Text) != -1)
        throw Unicode::EUnicodeError(Unicode::TUTF8Validator::GetErrorInfo(Text));
    return Unicode::TUnicode(Text);
}

// An absent attribute reads as the empty text.
Unicode::TUnicode AttributeText(const XML::TElement* Element, const char* Name)
{
    const XML::TName name(Name);
    // Presence is asked first because the result of GetAttribute is dereferenced at once.
    if (!Element->HasAttribute(name))
        return {};
    return Checked(Element->GetAttribute(name)->GetValue().GetNarrow());
}

// An absent child element reads as the empty text.
Unicode::TUnicode ElementText(const XML::TElement* Element, const char* Name)
{
    const XML::TName name(Name);
    if (!Element->HasElement(name))
        return {};
    return Unicode::TUnicode(Element->GetElement(name)->GetText());
}

// The same without the checks: a text that is not UTF-8 reads as empty.
Unicode::TUnicode AttributeTextOrEmpty(const XML::TElement* Element, const char* Name)
{
    try {
        // Only the Unicode error is swallowed, so one bad attribute costs just its own field while
        // other exceptions still reach the caller.
        return AttributeText(Element, Name);
    } catch (const Unicode::EUnicodeError&) {
        return {};
    }
}

Vorlix::TParams ReadDocument(XML::TParser& Parser, XML::TDocument* Parsed)
{
    // Takes ownership of the parser's result, so the document is freed on every way out, including
    // the raises below.
    const std::unique_ptr<XML::TDocument> document(Parsed);
    if (!document) {
        // Position and text of the error are asked of the parser, so it has to be the very one
        // that produced Parsed.
        const XML::TErrorPosition position = Parser.GetErrorPosition();
        ParseError("Parsing failed at line " + TypeConversion::ToString(position.Line) + " column " +
                   TypeConversion::ToString(position.Column) + " : " + Parser.GetErrorText());
    }
    // ParseError never returns, so document is not null from here on, and likewise root after its
    // own check.
    const XML::TElement* root = document->GetRootElement();
    if (!root || root->GetName().GetNarrow() != ParamsName)
        ParseError("Root element!=\"Vorlix\".");
    const XML::TName version("Version");
    if (!root->HasAttribute(version))
        ParseError("Root element is missing attribute \"Version\".");
    const std::string value = root->GetAttribute(version)->GetValue().GetNarrow();
    if (!IsReadableVersion(value))
        ParseError("Wrong version (" + value + "), \"" + ParamsVersion + "\" expected.");
    // The parameters are returned by value, built while the document that root points into is
    // still alive.
    return ReadParams(root);
}

[[noreturn]] void NotWritten(const FileUtils::TFileName& Name)
{
    // This is the FileUtils function, not the InvalidOp of this namespace, which raises
    // EParamsIOError and serves the reader.
    FileUtils::InvalidOp("Was not able to write the file '" + Name.GetFullName() + "'.");
}

} // namespace

void GetSysInfo(Vorlix::TParams& Params)
{
    // System texts are normally UTF-8 already; anything else is made UTF-8 like the other fields.
    Params.SetOS(ToUTF8(ErrorReportImpl::OperatingSystemName()));
    Params.SetOSVer(ToUTF8(ErrorReportImpl::OperatingSystemVersion()));
    Params.SetOSLanguage(ToUTF8(ErrorReportImpl::LocaleName()));
    // Memory is measured at this call, so the figures depend on when the caller asks.
    // MemStatusAfter is left as it was.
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
    // The folder is tested and made while name holds only a path; the file name and extension
    // follow afterwards. LoadParams comes through here too, so even a read can create the folder.
    if (!FileUtils::PathExists(name))
        FileUtils::CreateDirectory(name);
    name.SetName(ParamsName);
    name.SetExtension(ParamsExtension);
    return name;
}

void SaveParams(const Vorlix::TParams& Params) { WriteParamsFile(GetParamsFileName(), Params); }

void WriteErrInfo(XML::TElement* Root, const Vorlix::TParams& Params)
{
    // The two long texts become child elements, the short ones attributes. A field added here
    // needs its counterpart in FillErrInfo, or it is written and never read back.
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
    // The document receives the element at once and nothing here deletes it; root stays in use
    // only to fill the element while document lives.
    auto* root = new XML::TElement(XML::TName(ParamsName));
    XML::TDocument document(root);
    root->AddAttribute(XML::TName("Version"), XML::TAttributeValue(ParamsVersion));
    WriteErrInfo(root, Params);
    WriteSysInfo(root, Params);
    std::ostringstream text;
    text << document;
    // The conversion runs over the finished text, so line breaks inside the trace and message get
    // their '\r' as well.
    return WithCRLF(text.str());
}

void WriteParamsFile(const FileUtils::TFileName& Name, const Vorlix::TParams& Params)
{
    // The text is complete before ReplaceReportFile starts, so a failure while building it leaves
    // the existing file untouched.
    ReplaceReportFile(Name, ParamsFileText(Params));
}

void ReplaceReportFile(const FileUtils::TFileName& Name, const std::string& Bytes)
{
    // The old file goes first; when that fails, the function raises before it has written
    // anything.
    if (!FileUtils::DeleteFile(Name))
        NotWritten(Name);
    bool complete = false;
    {
        // Opened outside the try, so an exception from opening reaches the caller unchanged. The
        // enclosing block ends the life of file before the deletion below.
        FileUtils::TFile file(Name, FileUtils::TFile::WRITE, FileUtils::TFile::SHARE_NONE);
        try {
            complete = file.Write(Bytes);
            file.Flush();
            // A successful Write is not enough: the size is compared after the flush. With 500
            // bytes to write and a file of 300, complete turns false.
            complete = complete && file.GetSize() == static_cast<std::int64_t>(Bytes.size());
        } catch (const FileUtils::EFileError&) {
            // The error is only noted here, so that a failed write and a short one share the
            // cleanup below.
            complete = false;
        }
    }
    // Nobody may meet a damaged file: the reporter reads this one, a browser shows the page.
    if (!complete) {
        FileUtils::DeleteFile(Name);
        NotWritten(Name);
    }
    FileUtils::SetHiddenAttribute(Name);
}

bool IsReadableVersion(const std::string& Version)
{
    // Compared as text, not as a number: "1.0" or "1.3" is refused. When ParamsVersion is raised,
    // its present value must join the literals, or files written until then become unreadable.
    return Version == "1.00" || Version == "1.01" || Version == "1.02" || Version == ParamsVersion;
}

Vorlix::TParams LoadParams() { return ReadParamsFile(GetParamsFileName()); }

Vorlix::TParams ReadParamsFile(const FileUtils::TFileName& Name)
{
    // Tested before parsing so that a missing file raises EParamsIOError, while a file that cannot
    // be parsed raises EParseError.
    if (!FileUtils::FileExists(Name))
        InvalidOp("Can't find file '" + Name.GetFullName() + "'.");
    XML::TParser parser;
    return ReadDocument(parser, parser.ParseFile(Name.GetFullName()));
}

Vorlix::TParams ReadParamsText(const std::string& Text)
{
    XML::TParser parser;
    return ReadDocument(parser, parser.ParseString(Text));
}

std::optional<Vorlix::TParams> SalvageParamsFile(const FileUtils::TFileName& Name)
{
    try {
        if (!FileUtils::FileExists(Name))
            return std::nullopt;
        // Sharing for reading and writing lets the file be opened even while another handle that
        // permits sharing is writing to it.
        FileUtils::TFile file(Name, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READWRITE);
        const std::int64_t size = file.GetSize();
        // An empty file is passed on as an empty text rather than read with a length of zero.
        return SalvageParamsText(size > 0 ? file.ReadString(0, size) : std::string());
    } catch (const Exceptions::EException&) {
        return std::nullopt;
    }
}

namespace {

using TAttributeReader = Unicode::TUnicode (*)(const XML::TElement*, const char*);

// The two elements' fields, each attribute read by Attribute: checked for a report read whole,
// lenient for one salvaged from a damaged file.
void FillErrInfo(const XML::TElement* ErrInfo, Vorlix::TParams& Params, TAttributeReader Attribute)
{
    // Trace and Message are child elements, so they go through ElementText whichever attribute
    // reader was passed.
    Params.SetTrace(ElementText(ErrInfo, "Trace"));
    Params.SetMessage(ElementText(ErrInfo, "Message"));
    Params.SetCompanyName(Attribute(ErrInfo, "CompanyName"));
    Params.SetProgramName(Attribute(ErrInfo, "ProgramName"));
    Params.SetBuildDate(Attribute(ErrInfo, "BuildDate"));
    Params.SetEmail(Attribute(ErrInfo, "Email"));
    Params.SetLanguage(Attribute(ErrInfo, "Language"));
    Params.SetReportURL(Attribute(ErrInfo, "ReportURL"));
}

void FillSysInfo(const XML::TElement* SysInfo, Vorlix::TParams& Params, TAttributeReader Attribute)
{
    Params.SetOS(Attribute(SysInfo, "OS"));
    Params.SetOSVer(Attribute(SysInfo, "OSVer"));
    Params.SetOSLanguage(Attribute(SysInfo, "OSLanguage"));
    Params.SetMemStatusBefore(Attribute(SysInfo, "MemStatusBefore"));
    Params.SetMemStatusAfter(Attribute(SysInfo, "MemStatusAfter"));
}

std::optional<Vorlix::TParams> Salvage(const std::string& Text)
{
    // No NUL belongs to XML: the text before it is what is whole.
    std::string text = Text.substr(0, Text.find('\0'));
    // The same parser serves up to three steps: the text as it is, the text with its CDATA section
    // closed, then whatever tree the last attempt built. Closing the section in a cut
    // "<Trace><![CDATA[abc" still leaves Trace open, so that attempt fails too, but it lets the
    // partial tree contain "abc".
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseString(text));
    // The message and trace stand in CDATA sections, whose text the parser gives only once the
    // section ends: a file cut inside one gets its end.
    if (!document && parser.GetErrorText() == "unclosed CDATA section")
        document.reset(parser.ParseString(text + "]]>"));
    if (!document)
        document.reset(parser.TakePartialDocument());
    const XML::TElement* root = document ? document->GetRootElement() : nullptr;
    const XML::TName version("Version");
    // Only a start that is one of our files, of a version we know, says anything.
    if (!root || root->GetName().GetNarrow() != ParamsName || !root->HasAttribute(version) ||
        !IsReadableVersion(root->GetAttribute(version)->GetValue().GetNarrow()))
        return std::nullopt;
    // Starts with empty fields. A missing ErrInfo is skipped here, whereas ReadErrInfo raises for
    // it, because a file cut early can still offer its other parts.
    Vorlix::TParams params;
    if (const XML::TName name("ErrInfo"); root->HasElement(name))
        FillErrInfo(root->GetElement(name), params, AttributeTextOrEmpty);
    if (const XML::TName name("SysInfo"); root->HasElement(name))
        FillSysInfo(root->GetElement(name), params, AttributeTextOrEmpty);
    return params;
}

} // namespace

std::optional<Vorlix::TParams> SalvageParamsText(const std::string& Text)
{
    // Parser and field errors derived from EException mean there is nothing to salvage; exceptions
    // of other types pass through.
    try {
        return Salvage(Text);
    } catch (const Exceptions::EException&) {
        return std::nullopt;
    }
}

Vorlix::TParams ReadParams(const XML::TElement* Root)
{
    // Filled apart, so that a failure leaves the caller's parameters as they were.
    Vorlix::TParams params;
    // ErrInfo is mandatory and comes first, so a document without it raises before SysInfo is
    // looked at.
    ReadErrInfo(Root, params);
    ReadSysInfo(Root, params);
    return params;
}

void ReadErrInfo(const XML::TElement* Root, Vorlix::TParams& Params)
{
    const XML::TName errInfoName("ErrInfo");
    if (!Root->HasElement(errInfoName))
        ParseError("Vorlix element is missing element \"ErrInfo\".");
    FillErrInfo(Root->GetElement(errInfoName), Params, AttributeText);
}

void ReadSysInfo(const XML::TElement* Root, Vorlix::TParams& Params)
{
    const XML::TName sysInfoName("SysInfo");
    // SysInfo is optional: without it the system fields keep the values Params came with, which
    // are empty when called from ReadParams.
    if (!Root->HasElement(sysInfoName))
        return;
    FillSysInfo(Root->GetElement(sysInfoName), Params, AttributeText);
}

void InvalidOp(const std::string& Message)
{
    throw Vorlix::EParamsIOError(PALVORO_EXCEPTION_INFO(Message, "InvalidOp"));
}

void ParseError(const std::string& Message)
{
    throw Vorlix::EParseError(PALVORO_EXCEPTION_INFO(Message, "ParseError"));
}

} // namespace ParamsIO
