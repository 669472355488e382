/*
 * Turns XML text into a TDocument tree: expat reads the bytes and calls handlers that build the
 * nodes. Begin sets up a fresh state, Feed passes bytes on, and Succeed or Fail ends the run; the
 * handlers share one TParserState, which expat gets as user data. Character data is collected in
 * pieces, and Flush joins them into one item before another node or a CDATA boundary is handled,
 * which keeps the document order. A handler ends the run early through Refuse or by throwing, and
 * Feed reports either.
 */
#include "xml/Parser.h"

#include <expat.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "core/Assert.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "xml/Attribute.h"
#include "xml/CdataSection.h"
#include "xml/CharData.h"
#include "xml/Comment.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/MiscSequence.h"
#include "xml/ProcessingInstruction.h"
#include "xml/impl/ElementImpl.h"
#include "xml/impl/XMLText.h"

namespace XMLImpl {

namespace {

constexpr std::size_t ChunkSize = 4096;

std::atomic<std::uint64_t> Created{0};

// What the handlers know of the run in progress. It owns neither the document nor the open
// element: the parser owns the document, which in turn owns its elements.
struct TParserState {
    XML_Parser Parser = nullptr;
    XML::TDocument* Document = nullptr;
    XML::TElement* Element = nullptr;
    bool Cdata = false;
    // Pieces not yet turned into content; they all belong to Element and share the current Cdata
    // setting.
    std::vector<std::string> Text;
    std::int32_t Depth = 0;
    // Set once the parse has been stopped from a handler: then no handler builds anything more.
    bool Stopped = false;
    // Why we stopped the parse ourselves, when we did.
    std::string Refusal;
    // An exception that a handler met; it leaves the parse once expat has returned.
    std::exception_ptr Failure;
    // The children taken out of the root as they end, when a taker is set.
    std::string TakenRoot;
    std::string TakenChild;
    const XML::TChildTaker* Take = nullptr;
};

bool IsBlank(const std::string& Text) { return Text.find_first_not_of(" \t\r\n") == std::string::npos; }

void Stop(TParserState& State)
{
    // Expat may still make a few calls after a stop, so this flag is what keeps Guarded from
    // acting on them. XML_FALSE makes the stop final: the pending XML_Parse returns an error and
    // cannot be resumed.
    State.Stopped = true;
    XML_StopParser(State.Parser, XML_FALSE);
}

void Refuse(TParserState& State, const char* Reason)
{
    State.Refusal = Reason;
    Stop(State);
}

// Exceptions must not cross expat's C frames: they are kept and raised after the parse.
template <typename TAction>
void Guarded(void* UserData, TAction&& Action)
{
    auto& state = *static_cast<TParserState*>(UserData);
    if (state.Stopped)
        return;
    try {
        Action(state);
    } catch (...) {
        state.Failure = std::current_exception();
        Stop(state);
    }
}

void Flush(TParserState& State)
{
    // No pieces means no item, so an empty CDATA section leaves no trace in the tree.
    if (State.Text.empty())
        return;
    if (State.Element == nullptr)
        Shell::_assert("ParserState->Element!=NULL", __FILE__, __LINE__);
    std::size_t size = 0;
    for (const auto& piece : State.Text)
        size += piece.size();
    std::string text;
    text.reserve(size);
    for (const auto& piece : State.Text)
        text += piece;
    // Blank text directly inside the root is dropped while children are being taken out; otherwise
    // the line breaks between thousands of taken children would pile up in the root.
    if (State.Take != nullptr && State.Depth == 1 && State.Element->HasName(State.TakenRoot) && IsBlank(text)) {
        State.Text.clear();
        return;
    }
    std::unique_ptr<XML::TCharData> item;
    if (State.Cdata)
        item = std::make_unique<XML::TCdataSection>(ConvertLineBreaksToCRLF(text));
    else
        item = std::make_unique<XML::TCharData>(text);
    State.Element->AddContent(item.get());
    item.release();
    State.Text.clear();
}

// Comments and processing instructions go to the open element, else before or after the root.
void PlaceMisc(TParserState& State, XML::TElementContent* Content, XML::TMisc* Misc)
{
    // Content and Misc are the same object seen through two base classes, since an element and a
    // sequence take different types. Sequence 0 stands before the root, 2 after it.
    if (State.Element != nullptr)
        State.Element->AddContent(Content);
    else
        State.Document->GetMiscSequence(State.Document->GetRootElement() != nullptr ? 2 : 0).Add(Misc);
}

void OnStartElement(void* UserData, const XML_Char* Name, const XML_Char** Attributes)
{
    Guarded(UserData, [&](TParserState& state) {
        Flush(state);
        // The test comes before the element is built, so the tree never gets deeper than
        // MaxElementDepth levels.
        if (++state.Depth > MaxElementDepth) {
            Refuse(state, "elements nested too deeply");
            return;
        }
        auto element = std::make_unique<XML::TElement>(XML::TName(Name));
        XML::TElement* raw = element.get();
        if (state.Element != nullptr)
            state.Element->AddElement(element.release());
        else
            state.Document->SetRootElement(element.release());
        state.Element = raw;
        // Expat has refused duplicate names already: no need to test each name again.
        for (const XML_Char** pair = Attributes; pair[0] != nullptr; pair += 2) {
            auto attribute = std::make_unique<XML::TAttribute>(XML::TName(pair[0]), XML::TAttributeValue(pair[1]));
            raw->GetImpl()->AppendAttribute(attribute.get());
            attribute.release();
        }
    });
}

void OnEndElement(void* UserData, const XML_Char*)
{
    Guarded(UserData, [](TParserState& state) {
        Flush(state);
        --state.Depth;
        XML::TElement* ended = state.Element;
        // The parent is read while the ended element is still in the tree; it is null when the
        // root ends.
        state.Element = ended->GetParent();
        // Depth is already lowered, so 1 means that a direct child of the root has ended. Testing
        // it first also protects the use of state.Element, which is null once the root itself ends
        // at depth 0.
        if (state.Take != nullptr && state.Depth == 1 && ended->HasName(state.TakenChild) &&
            state.Element->HasName(state.TakenRoot)) {
            // The child that just ended is the root's last.
            std::unique_ptr<XML::TElement> child(state.Element->ReleaseElement(state.Element->GetElementCount() - 1));
            (*state.Take)(std::move(child));
        }
    });
}

// Text is not null-terminated, hence the length. Expat may split one run over several calls, for
// example at a line break, so the pieces are only collected here.
void OnCharacterData(void* UserData, const XML_Char* Text, int Length)
{
    Guarded(UserData, [&](TParserState& state) { state.Text.emplace_back(Text, static_cast<std::size_t>(Length)); });
}

void OnStartCdata(void* UserData)
{
    Guarded(UserData, [](TParserState& state) {
        // Flush must run before the flag changes: the pieces so far are plain text, and with Cdata
        // already true they would be stored as a CDATA section.
        Flush(state);
        state.Cdata = true;
    });
}

void OnEndCdata(void* UserData)
{
    Guarded(UserData, [](TParserState& state) {
        Flush(state);
        state.Cdata = false;
    });
}

void OnProcessingInstruction(void* UserData, const XML_Char* Target, const XML_Char* Data)
{
    Guarded(UserData, [&](TParserState& state) {
        Flush(state);
        auto instruction = std::make_unique<XML::TProcessingInstruction>(XML::TPITarget(Target), XML::TPIData(Data));
        PlaceMisc(state, instruction.get(), instruction.get());
        instruction.release();
    });
}

void OnComment(void* UserData, const XML_Char* Text)
{
    Guarded(UserData, [&](TParserState& state) {
        Flush(state);
        auto comment = std::make_unique<XML::TComment>(Text);
        PlaceMisc(state, comment.get(), comment.get());
        comment.release();
    });
}

// Entities declared by the document itself are refused outright: the text of a study or a
// template never needs them, and refusing them leaves no room for expansion attacks.
void OnEntityDeclaration(void* UserData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*)
{
    Guarded(UserData, [](TParserState& state) { Refuse(state, "entity declarations are not allowed"); });
}

// Caps at INT32_MAX, so that a huge line or column number does not turn negative.
std::int32_t ToInt32(XML_Size Value) { return Value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(Value); }

} // namespace

// One expat parser, used for one text after another. Expat holds the address of MState, so the
// object must not be copied.
class TParserImpl {
public:
    TParserImpl();
    virtual ~TParserImpl();
    TParserImpl(const TParserImpl&) = delete;
    TParserImpl& operator=(const TParserImpl&) = delete;

    virtual XML::TDocument* Parse(std::istream& Stream);
    virtual XML::TDocument* ParseFile(const std::string& FileName);
    virtual XML::TDocument* ParseString(const std::string& Text);
    virtual XML::TErrorPosition GetErrorPosition() const;
    virtual std::string GetErrorText() const;
    XML::TDocument* TakePartialDocument();

    void TakeChildren(const std::string& Root, const std::string& Child, XML::TChildTaker Take)
    {
        MTakenRoot = Root;
        MTakenChild = Child;
        MTake = std::move(Take);
    }

private:
    void InstallHandlers();
    void Begin();
    // False when expat refused the text; the error is recorded then.
    bool Feed(const char* Bytes, std::size_t Count, bool Final);
    XML::TDocument* Succeed();
    // Keep: the document so far stays for TakePartialDocument (not after a handler's exception).
    XML::TDocument* Fail(bool Keep = true);

    std::int32_t MErrorCode = 0;
    std::int32_t MLine = 1;
    std::int32_t MColumn = 1;
    std::unique_ptr<XML::TDocument> MDocument;
    // The tree of the last failed run, kept until it is taken or the next run begins.
    std::unique_ptr<XML::TDocument> MPartial;
    XML_Parser MParser = nullptr;
    TParserState MState;
    bool MUsed = false;
    std::string MTakenRoot;
    std::string MTakenChild;
    XML::TChildTaker MTake;
};

TParserImpl::TParserImpl() : MParser(XML_ParserCreate(nullptr))
{
    if (MParser == nullptr)
        throw std::bad_alloc();
    Created.fetch_add(1, std::memory_order_relaxed);
    InstallHandlers();
}

TParserImpl::~TParserImpl()
{
    MDocument.reset();
    XML_ParserFree(MParser);
}

void TParserImpl::InstallHandlers()
{
    XML_SetUserData(MParser, &MState);
    XML_SetElementHandler(MParser, &OnStartElement, &OnEndElement);
    XML_SetCharacterDataHandler(MParser, &OnCharacterData);
    XML_SetCdataSectionHandler(MParser, &OnStartCdata, &OnEndCdata);
    XML_SetProcessingInstructionHandler(MParser, &OnProcessingInstruction);
    XML_SetCommentHandler(MParser, &OnComment);
    XML_SetEntityDeclHandler(MParser, &OnEntityDeclaration);
}

void TParserImpl::Begin()
{
    // A second text on the same parser needs expat's state (and so its handlers) anew.
    if (MUsed) {
        if (XML_ParserReset(MParser, nullptr) != XML_TRUE)
            throw std::bad_alloc();
        InstallHandlers();
    }
    MUsed = true;
    MErrorCode = 0;
    MLine = 1;
    MColumn = 1;
    MDocument = std::make_unique<XML::TDocument>();
    MPartial.reset();
    // Assigned in place, so the address that expat has as user data stays valid. This also clears
    // what the run before left behind, such as Stopped and Refusal.
    MState = TParserState();
    MState.Parser = MParser;
    MState.Document = MDocument.get();
    if (MTake) {
        MState.TakenRoot = MTakenRoot;
        MState.TakenChild = MTakenChild;
        MState.Take = &MTake;
    }
}

bool TParserImpl::Feed(const char* Bytes, std::size_t Count, bool Final)
{
    const XML_Status status =
        XML_Parse(MParser, Bytes, static_cast<int>(Count), Final ? XML_TRUE : XML_FALSE);
    // Checked before the status, since a handler's exception also stops the parse and would
    // otherwise pass for an ordinary parse error. The document is dropped before the rethrow, so
    // such a run leaves no partial document.
    if (MState.Failure) {
        const std::exception_ptr failure = std::exchange(MState.Failure, nullptr);
        Fail(false);
        std::rethrow_exception(failure);
    }
    if (status == XML_STATUS_OK)
        return true;
    MErrorCode = static_cast<std::int32_t>(XML_GetErrorCode(MParser));
    MLine = ToInt32(XML_GetCurrentLineNumber(MParser));
    MColumn = ToInt32(XML_GetCurrentColumnNumber(MParser));
    return false;
}

XML::TDocument* TParserImpl::Succeed()
{
    MState.Document = nullptr;
    return MDocument.release();
}

XML::TDocument* TParserImpl::Fail(bool Keep)
{
    // The text seen last belongs to the element still open.
    if (Keep && MState.Element != nullptr && !MState.Stopped) {
        // When the text breaks off inside an open element, this saves the pieces that no later
        // event will flush. An exception here costs only the partial document; the parse error
        // recorded by Feed still reaches the caller.
        try {
            Flush(MState);
        } catch (...) {
            Keep = false;
        }
    }
    MState.Document = nullptr;
    MState.Element = nullptr;
    MState.Text.clear();
    if (Keep && MDocument && MDocument->GetRootElement() != nullptr)
        MPartial = std::move(MDocument);
    MDocument.reset();
    return nullptr;
}

// Hands over ownership; a second call, or one after a successful run, gives null.
XML::TDocument* TParserImpl::TakePartialDocument() { return MPartial.release(); }

XML::TDocument* TParserImpl::Parse(std::istream& Stream)
{
    Begin();
    char chunk[ChunkSize];
    for (;;) {
        Stream.read(chunk, static_cast<std::streamsize>(ChunkSize));
        const auto count = static_cast<std::size_t>(Stream.gcount());
        // A short read marks the end. A stream of exactly 8192 bytes gives two full chunks that
        // are not final, then a read of 0 bytes whose empty final call lets expat finish.
        const bool final = count != ChunkSize;
        if (!Feed(chunk, count, final))
            return Fail();
        if (final)
            return Succeed();
    }
}

XML::TDocument* TParserImpl::ParseFile(const std::string& FileName)
{
    std::string text;
    {
        const FileUtils::TFileName name(FileName);
        // A file the system does not reach is refused by the open below with its reason.
        if (FileUtils::FileExistsError(name) == ENOENT)
            Shell::_assert("FileExists(FileName)", __FILE__, __LINE__);
        FileUtils::TFile file(name, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READWRITE);
        // An empty file is the parser's "no element found", not a read beyond the end.
        if (const std::int64_t size = file.GetSize(); size > 0)
            text = file.ReadString(0, size);
    }
    return ParseString(text);
}

XML::TDocument* TParserImpl::ParseString(const std::string& Text)
{
    Begin();
    // Expat takes its length as an int; a larger text goes in pieces, the last one final.
    constexpr std::size_t piece = std::size_t(1) << 30;
    std::size_t offset = 0;
    // The comparison is strict, so the final piece is empty only when Text is: 2^30 bytes go in
    // one final call, 2^30 + 5 bytes as one full piece and a final 5.
    while (Text.size() - offset > piece) {
        if (!Feed(Text.data() + offset, piece, false))
            return Fail();
        offset += piece;
    }
    if (!Feed(Text.data() + offset, Text.size() - offset, true))
        return Fail();
    return Succeed();
}

XML::TErrorPosition TParserImpl::GetErrorPosition() const
{
    XML::TErrorPosition position;
    position.ErrorCode = MErrorCode;
    position.Line = MLine;
    position.Column = MColumn;
    return position;
}

std::string TParserImpl::GetErrorText() const
{
    // Expat knows a stop from a handler only as "aborted"; the reason kept by Refuse says more.
    if (MErrorCode == XML_ERROR_ABORTED && !MState.Refusal.empty())
        return MState.Refusal;
    // Without an error the code is 0, for which expat has no text, so the result is empty.
    const XML_LChar* text = XML_ErrorString(static_cast<XML_Error>(MErrorCode));
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace XMLImpl

namespace XML {

TParser::TParser() : MImpl(std::make_unique<XMLImpl::TParserImpl>()) {}

TParser::~TParser() = default;

TDocument* TParser::Parse(std::istream& Stream) { return MImpl->Parse(Stream); }

TDocument* TParser::ParseFile(const std::string& FileName) { return MImpl->ParseFile(FileName); }

TDocument* TParser::ParseString(const std::string& Text) { return MImpl->ParseString(Text); }

TErrorPosition TParser::GetErrorPosition() const { return MImpl->GetErrorPosition(); }

std::string TParser::GetErrorText() const { return MImpl->GetErrorText(); }

TDocument* TParser::TakePartialDocument() { return MImpl->TakePartialDocument(); }

std::uint64_t TParser::CreatedCount() { return XMLImpl::Created.load(std::memory_order_relaxed); }

// Call it before the parse it is meant for: Begin copies the names and decides whether children
// are taken at all. The setting then holds for later runs too.
void TParser::TakeChildren(const std::string& Root, const std::string& Child, TChildTaker Take)
{
    MImpl->TakeChildren(Root, Child, std::move(Take));
}

} // namespace XML
