/*
 * Holds the documentation record of one variable as typed values, taken from a "VarDoc" XML
 * element and turned back into one for saving. A record built over an element stays unread until
 * an accessor calls EnsureLoaded; Load then splits the element into members and leaves in MElement
 * the children it does not know. SetField and SetDate load, compare, ask the owner through
 * BeforeChange, store, and end in Changed, which drops the cached output and notifies the owner.
 * GetElement rebuilds the output from MElement plus the members and keeps it until the next
 * Changed. The public TVariableDocumentation methods forward to this implementation.
 */
#include "jovstat/impl/VariableDocumentationImpl.h"

#include "core/Assert.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "jovstat/impl/XMLHelpers.h"
#include "xml/Element.h"
#include "xml/ElementHelpers.h"

namespace JovstatImpl {

namespace {

using TVersionParts = TPartsManager<Jovstat::TVersion, TVersionImpl>;
using TKeywordsParts = TPartsManager<Jovstat::TKeywords, TKeywordsImpl>;

} // namespace

// Indexed by TField, so both must keep the same order: TEXT is 10 and picks "Text". Swapping two
// names here would still compile, but two texts would be read from and written to each other's
// elements.
const char* const TVariableDocumentationImpl::FieldNames[FIELD_COUNT] = {
    "Imputation", "Security",   "RespUnit",   "AnlysUnit", "PreQuest", "LitQuest",
    "PostQuest",  "IntrvInstr", "UndocCodes", "TotalResp", "Text",     "CodingInstr"};

namespace {

// Every child the reader takes once and the writer fills: a twin would come back stale.
const char* const KnownChildren[] = {"Universe", "EmbargoDate", "StdCatsDate", "Version", "Concepts",
                                     "Embargo",  "StdCats",     "Notes"};

// Looks at the direct children only, and at the names in FieldNames and KnownChildren. Two "Notes"
// children are refused, while two children of an unknown name pass, since they simply stay in the
// element.
void RefuseTwins(const XML::TElement& Element)
{
    std::set<std::string> known(std::begin(TVariableDocumentationImpl::FieldNames),
                                std::end(TVariableDocumentationImpl::FieldNames));
    known.insert(std::begin(KnownChildren), std::end(KnownChildren));
    std::set<std::string> seen;
    for (unsigned index = 0; index < Element.GetElementCount(); ++index) {
        const std::string name = XML::NameOf(Element.GetElement(index));
        // The insert reports false for a name already seen. It runs only for known names, so
        // unknown ones never enter the set.
        if (known.count(name) && !seen.insert(name).second)
            InvalidFile("The 'VarDoc' element holds more than one '" + name + "' element.");
    }
}

} // namespace

void TVariableDocumentationImpl::InvalidOp(const std::string& Message)
{
    throw Jovstat::EVariableDocumentationError(PALVORO_EXCEPTION_INFO(Message, "TVariableDocumentationImpl::InvalidOp"));
}

// MLoaded starts true, so Load never runs for a record that begins empty. The bare "VarDoc"
// element is the base that GetElement clones and fills.
TVariableDocumentationImpl::TVariableDocumentationImpl()
    : MElement(std::make_unique<XML::TElement>("VarDoc")), MLoaded(true),
      MUniverse(std::make_unique<Jovstat::TUniverse>()), MEmbargo(CreateLinkedText(this)),
      MStdCats(CreateLinkedText(this)), MNotes(CreateLinkedText(this)),
      MVersion(TVersionParts::CreatePart()), MKeywords(TKeywordsParts::CreatePart())
{
}

// MOwner is set after the delegated constructor has finished, so nothing done while the empty
// parts are created can reach the owner.
TVariableDocumentationImpl::TVariableDocumentationImpl(AVariableDocumentationOwner* Owner)
    : TVariableDocumentationImpl()
{
    if (!Owner)
        InvalidOp("Owner==NULL.");
    MOwner = Owner;
}

// Only checks and stores the element. MLoaded stays false and the part pointers stay null until
// Load fills them, which is why getters such as GetNotes call EnsureLoaded before dereferencing.
TVariableDocumentationImpl::TVariableDocumentationImpl(AVariableDocumentationOwner* Owner,
                                                       std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner)
{
    if (!Owner)
        InvalidOp("Owner==NULL.");
    if (!Element)
        InvalidOp("Element==NULL.");
    if (XML::NameOf(Element.get()) != "VarDoc")
        InvalidOp("Expected 'VarDoc' element, got '" + XML::NameOf(Element.get()) + "' element.");
    MElement = std::move(Element);
}

TVariableDocumentationImpl::~TVariableDocumentationImpl() = default;

void TVariableDocumentationImpl::Load()
{
    PALVORO_ASSERT(!MLoaded);
    // Everything is read from a copy into locals: a load that fails keeps the element whole and
    // the record unloaded, so neither a later access nor a save sees a half-read record.
    std::unique_ptr<XML::TElement> work = XML::Clone(MElement.get());
    // Has to come before any child is released: with two "Version" children, one would be taken
    // out and the other would stay in the element, to be saved beside the new one.
    RefuseTwins(*work);
    std::array<std::string, FIELD_COUNT> fields;
    for (int field = 0; field < FIELD_COUNT; ++field)
        fields[static_cast<std::size_t>(field)] = ReadChildText(*work, FieldNames[field]);
    auto universe = std::make_unique<Jovstat::TUniverse>();
    // A missing "Universe" leaves the empty object made above, so GetUniverse has something to
    // return. The released child is destroyed at the end of this block.
    if (work->HasElement("Universe")) {
        std::unique_ptr<XML::TElement> child(work->ReleaseElement("Universe"));
        universe = std::make_unique<Jovstat::TUniverse>(new TUniverseImpl(*child));
    }
    const Utils::TDate embargoDate = ReadDateElement(*work, "EmbargoDate", true);
    const Utils::TDate stdCatsDate = ReadDateElement(*work, "StdCatsDate", true);
    std::unique_ptr<Jovstat::TVersion> version =
        work->HasElement("Version")
            ? TVersionParts::CreatePart(std::unique_ptr<XML::TElement>(work->ReleaseElement("Version")))
            : TVersionParts::CreatePart();
    // Of "Concepts" only its "Keywords" are read; the rest of it is not kept.
    std::unique_ptr<Jovstat::TKeywords> keywords;
    // Releasing "Concepts" takes it out of the copy, so GetElement can add a new one without
    // producing a second. If it is absent or has no "Keywords", an empty part is created and
    // MKeywords is still not null.
    if (work->HasElement("Concepts")) {
        std::unique_ptr<XML::TElement> concepts(work->ReleaseElement("Concepts"));
        keywords = concepts->HasElement("Keywords")
                       ? TKeywordsParts::CreatePart(std::unique_ptr<XML::TElement>(concepts->ReleaseElement("Keywords")))
                       : TKeywordsParts::CreatePart();
    } else {
        keywords = TKeywordsParts::CreatePart();
    }
    auto embargo = ReadLinkedText(this, *work, "Embargo");
    auto stdCats = ReadLinkedText(this, *work, "StdCats");
    auto notes = ReadLinkedText(this, *work, "Notes");
    XML::RemoveBlankText(work.get());

    // From here on the locals are only handed over to the members. MElement now holds what was not
    // taken out above, and MLoaded is set last.
    MElement = std::move(work);
    MFields = std::move(fields);
    MUniverse = std::move(universe);
    MEmbargoDate = embargoDate;
    MStdCatsDate = stdCatsDate;
    MEmbargo = std::move(embargo);
    MStdCats = std::move(stdCats);
    MNotes = std::move(notes);
    MVersion = std::move(version);
    MKeywords = std::move(keywords);
    MLoaded = true;
}

// Lets the owner veto a change by raising, so it has to run before a member is touched. A record
// without an owner can be changed freely.
void TVariableDocumentationImpl::BeforeChange()
{
    if (MOwner)
        MOwner->CheckDocumentationModifiable();
}

void TVariableDocumentationImpl::Changed()
{
    // Both are cleared together: MBuilt alone tells GetElement whether its cached result, which
    // may be null, still holds.
    MBuilt = false;
    MBuiltElement.reset();
    // A change reported while the record is still unloaded, as in the middle of Load, does not
    // reach the owner, so merely reading a record does not mark it for saving.
    if (MLoaded && MOwner)
        MOwner->DocumentationChanged();
}

// Comparing before BeforeChange means that setting the text already held neither raises on a
// read-only variable nor causes a save.
void TVariableDocumentationImpl::SetField(TField Field, const std::string& Text)
{
    EnsureLoaded();
    std::string& held = MFields[static_cast<std::size_t>(Field)];
    if (held == Text)
        return;
    BeforeChange();
    held = Text;
    Changed();
}

const std::string& TVariableDocumentationImpl::GetField(TField Field)
{
    EnsureLoaded();
    return MFields[static_cast<std::size_t>(Field)];
}

// Held refers to one of the date members. Load assigns into that same member, so the reference
// stays valid and the comparison sees the loaded date.
void TVariableDocumentationImpl::SetDate(Utils::TDate& Held, const Utils::TDate& Date)
{
    EnsureLoaded();
    if (Held == Date)
        return;
    BeforeChange();
    Held = Date;
    Changed();
}

Utils::TDate TVariableDocumentationImpl::GetEmbargoDate()
{
    EnsureLoaded();
    return MEmbargoDate;
}

Utils::TDate TVariableDocumentationImpl::GetStdCatsDate()
{
    EnsureLoaded();
    return MStdCatsDate;
}

// Makes no comparison, so setting an equal universe also needs the owner's consent and counts as a
// change.
void TVariableDocumentationImpl::SetUniverse(const Jovstat::TUniverse& Universe)
{
    EnsureLoaded();
    BeforeChange();
    *MUniverse = Universe;
    Changed();
}

const Jovstat::TUniverse& TVariableDocumentationImpl::GetUniverse()
{
    EnsureLoaded();
    return *MUniverse;
}

void TVariableDocumentationImpl::SetLinked(Jovstat::TLinkedText& Held, const Jovstat::TLinkedText& Text)
{
    EnsureLoaded();
    BeforeChange();
    Held = Text;
    Changed();
}

const Jovstat::TLinkedText& TVariableDocumentationImpl::GetEmbargo()
{
    EnsureLoaded();
    return *MEmbargo;
}

const Jovstat::TLinkedText& TVariableDocumentationImpl::GetStdCats()
{
    EnsureLoaded();
    return *MStdCats;
}

const Jovstat::TLinkedText& TVariableDocumentationImpl::GetNotes()
{
    EnsureLoaded();
    return *MNotes;
}

Jovstat::TVersion& TVariableDocumentationImpl::GetVersion()
{
    EnsureLoaded();
    return *MVersion;
}

Jovstat::TKeywords& TVariableDocumentationImpl::GetKeywords()
{
    EnsureLoaded();
    return *MKeywords;
}

// Answers without loading. For an unread record the raw element decides alone, and the members,
// still null, are not touched. For a loaded one, leftover unknown children count as content too,
// and a date counts only when it has a year.
bool TVariableDocumentationImpl::HasContent() const
{
    if (XML::HasAnyContent(MElement.get()))
        return true;
    if (!MLoaded)
        return false;
    for (const std::string& field : MFields)
        if (!field.empty())
            return true;
    return MEmbargoDate.HasYear() || MStdCatsDate.HasYear() || MUniverse->HasContent() || MEmbargo->HasContent() ||
           MStdCats->HasContent() || MNotes->HasContent() || MVersion->HasContent() || MKeywords->HasContent();
}

// Copies the values but keeps this record's owner. Both sides are loaded first, so a source that
// cannot be read raises before anything here changes.
void TVariableDocumentationImpl::Assign(TVariableDocumentationImpl& Other)
{
    if (&Other == this)
        return;
    EnsureLoaded();
    Other.EnsureLoaded();
    BeforeChange();
    // Brings along the source's unknown children and drops those held here, so the saved element
    // matches the source as a whole.
    MElement = XML::Clone(Other.MElement.get());
    MFields = Other.MFields;
    MEmbargoDate = Other.MEmbargoDate;
    MStdCatsDate = Other.MStdCatsDate;
    *MUniverse = *Other.MUniverse;
    *MEmbargo = *Other.MEmbargo;
    *MStdCats = *Other.MStdCats;
    *MNotes = *Other.MNotes;
    *MVersion = *Other.MVersion;
    *MKeywords = *Other.MKeywords;
    Changed();
}

// The returned pointer belongs to this record and dies with the next Changed, so callers use it at
// once or clone it.
const XML::TElement* TVariableDocumentationImpl::GetElement()
{
    if (MBuilt)
        return MBuiltElement.get();
    MBuilt = true;
    // Null is a cached result as well: with MBuilt set, the next call returns the empty
    // MBuiltElement without checking again.
    if (!HasContent())
        return nullptr;
    // The members are added to a clone because MElement must keep only the leftovers. Adding to it
    // directly would double the children at the second build.
    auto built = XML::Clone(MElement.get());
    // A record never read is written back exactly as it was read.
    if (MLoaded) {
        for (int field = 0; field < FIELD_COUNT; ++field)
            WriteChildText(MFields[static_cast<std::size_t>(field)], *built, FieldNames[field]);
        if (MUniverse->HasContent())
            built->AddElement(MUniverse->GetImpl().BuildElement().release());
        WriteDateElement(*built, "EmbargoDate", MEmbargoDate);
        WriteDateElement(*built, "StdCatsDate", MStdCatsDate);
        if (const XML::TElement* version = TVersionParts::GetPartElement(MVersion.get()))
            built->AddElement(XML::Clone(version).release());
        // "Concepts" is created only when there is a keywords element to put in it, so empty
        // keywords leave no empty wrapper behind.
        if (const XML::TElement* keywords = TKeywordsParts::GetPartElement(MKeywords.get()))
            built->AddElement("Concepts")->AddElement(XML::Clone(keywords).release());
        WriteLinkedText(this, MEmbargo.get(), built.get(), "Embargo");
        WriteLinkedText(this, MStdCats.get(), built.get(), "StdCats");
        WriteLinkedText(this, MNotes.get(), built.get(), "Notes");
    }
    MBuiltElement = std::move(built);
    return MBuiltElement.get();
}

} // namespace JovstatImpl

namespace Jovstat {

using JovstatImpl::TVariableDocumentationImpl;

// Takes ownership of Impl, which the caller creates with new.
TVariableDocumentation::TVariableDocumentation(TVariableDocumentationImpl* Impl) : MImpl(Impl) {}
TVariableDocumentation::TVariableDocumentation() : MImpl(std::make_unique<TVariableDocumentationImpl>()) {}
// Assigns into the existing implementation instead of replacing it, so the owner stays attached
// and can refuse the change. Other may be loaded by this although it is const.
TVariableDocumentation& TVariableDocumentation::operator=(const TVariableDocumentation& Other)
{
    MImpl->Assign(*Other.MImpl);
    return *this;
}
TVariableDocumentation::~TVariableDocumentation() = default;

void TVariableDocumentation::SetImputation(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::IMPUTATION, Text); }
void TVariableDocumentation::SetSecurity(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::SECURITY, Text); }
void TVariableDocumentation::SetRespUnit(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::RESP_UNIT, Text); }
void TVariableDocumentation::SetAnlysUnit(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::ANLYS_UNIT, Text); }
void TVariableDocumentation::SetPreQuest(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::PRE_QUEST, Text); }
void TVariableDocumentation::SetLitQuest(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::LIT_QUEST, Text); }
void TVariableDocumentation::SetPostQuest(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::POST_QUEST, Text); }
void TVariableDocumentation::SetIntrvInstr(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::INTRV_INSTR, Text); }
void TVariableDocumentation::SetUndocCodes(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::UNDOC_CODES, Text); }
void TVariableDocumentation::SetTotalResp(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::TOTAL_RESP, Text); }
void TVariableDocumentation::SetText(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::TEXT, Text); }
void TVariableDocumentation::SetCodingInstr(const std::string& Text) { MImpl->SetField(TVariableDocumentationImpl::CODING_INSTR, Text); }
void TVariableDocumentation::SetEmbargoDate(const Utils::TDate& Date) { MImpl->SetEmbargoDate(Date); }
void TVariableDocumentation::SetStdCatsDate(const Utils::TDate& Date) { MImpl->SetStdCatsDate(Date); }
void TVariableDocumentation::SetUniverse(const TUniverse& Universe) { MImpl->SetUniverse(Universe); }
void TVariableDocumentation::SetEmbargo(const TLinkedText& Text) { MImpl->SetEmbargo(Text); }
void TVariableDocumentation::SetStdCats(const TLinkedText& Text) { MImpl->SetStdCats(Text); }
void TVariableDocumentation::SetNotes(const TLinkedText& Text) { MImpl->SetNotes(Text); }
// May trigger the load in spite of being const, so a damaged element can raise here.
std::string TVariableDocumentation::GetText() const { return MImpl->GetField(TVariableDocumentationImpl::TEXT); }
bool TVariableDocumentation::HasContent() const { return MImpl->HasContent(); }
// The reference is to the part held by the implementation. Assigning another documentation copies
// into that same part, so the reference survives it.
TVersion& TVariableDocumentation::GetVersion() { return MImpl->GetVersion(); }
TKeywords& TVariableDocumentation::GetKeywords() { return MImpl->GetKeywords(); }

} // namespace Jovstat
