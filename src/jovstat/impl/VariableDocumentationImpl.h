#pragma once
// The implementation behind TVariableDocumentation and its "VarDoc" element: twelve child texts,
// "Universe", "EmbargoDate" and "StdCatsDate", and the linked texts "Embargo", "StdCats" and
// "Notes", the version ("Version") and the keywords ("Keywords" inside "Concepts").
#include <array>
#include <set>
#include <memory>
#include <string>

#include "core/Date.h"
#include "jovstat/Link.h"
#include "jovstat/VariableDocumentation.h"
#include "jovstat/Keywords.h"
#include "jovstat/Version.h"
#include "jovstat/impl/DescriptionListsImpl.h"
#include "jovstat/impl/LinkImpl.h"
#include "jovstat/impl/PartsManager.h"
#include "jovstat/impl/VersionImpl.h"

namespace XML {
class TElement;
}

namespace JovstatImpl {

// The variable that holds a documentation record.
class AVariableDocumentationOwner {
public:
    virtual ~AVariableDocumentationOwner() = default;
    virtual void CheckDocumentationModifiable() = 0;
    virtual void DocumentationChanged() = 0;
};

class TVariableDocumentationImpl : public TLinkManager,
                                   public TPartsManager<Jovstat::TVersion, TVersionImpl>,
                                   public TPartsManager<Jovstat::TKeywords, TKeywordsImpl> {
public:
    enum TField : int {
        IMPUTATION,
        SECURITY,
        RESP_UNIT,
        ANLYS_UNIT,
        PRE_QUEST,
        LIT_QUEST,
        POST_QUEST,
        INTRV_INSTR,
        UNDOC_CODES,
        TOTAL_RESP,
        TEXT,
        CODING_INSTR,
        FIELD_COUNT
    };
    // The child names of the twelve texts, in the order they are read and written.
    static const char* const FieldNames[FIELD_COUNT];

    [[noreturn]] static void InvalidOp(const std::string& Message);

    // Empty, of no variable, loaded.
    TVariableDocumentationImpl();
    // Empty, of Owner, loaded.
    explicit TVariableDocumentationImpl(AVariableDocumentationOwner* Owner);
    // Of Owner, over a "VarDoc" element taken over; read on first use.
    TVariableDocumentationImpl(AVariableDocumentationOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TVariableDocumentationImpl(const TVariableDocumentationImpl&) = delete;
    TVariableDocumentationImpl& operator=(const TVariableDocumentationImpl&) = delete;
    virtual ~TVariableDocumentationImpl();

    void Assign(TVariableDocumentationImpl& Other);
    void SetField(TField Field, const std::string& Text);
    const std::string& GetField(TField Field);
    void SetEmbargoDate(const Utils::TDate& Date) { SetDate(MEmbargoDate, Date); }
    void SetStdCatsDate(const Utils::TDate& Date) { SetDate(MStdCatsDate, Date); }
    Utils::TDate GetEmbargoDate();
    Utils::TDate GetStdCatsDate();
    void SetUniverse(const Jovstat::TUniverse& Universe);
    const Jovstat::TUniverse& GetUniverse();
    void SetEmbargo(const Jovstat::TLinkedText& Text) { SetLinked(*MEmbargo, Text); }
    void SetStdCats(const Jovstat::TLinkedText& Text) { SetLinked(*MStdCats, Text); }
    void SetNotes(const Jovstat::TLinkedText& Text) { SetLinked(*MNotes, Text); }
    const Jovstat::TLinkedText& GetEmbargo();
    const Jovstat::TLinkedText& GetStdCats();
    const Jovstat::TLinkedText& GetNotes();
    Jovstat::TVersion& GetVersion();
    Jovstat::TKeywords& GetKeywords();
    bool IsLoaded() const { return MLoaded; }
    bool HasContent() const;

    // The element to save, or null when there is nothing to save; owned here until the next change.
    const XML::TElement* GetElement();

    // Drops the built element and tells the variable.
    void Changed() override;

private:
    // Reads a copy of the element, so that a failed load leaves the record as it was.
    void Load();
    void EnsureLoaded()
    {
        if (!MLoaded)
            Load();
    }
    void BeforeChange();
    void SetDate(Utils::TDate& Held, const Utils::TDate& Date);
    void SetLinked(Jovstat::TLinkedText& Held, const Jovstat::TLinkedText& Text);

    AVariableDocumentationOwner* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    bool MBuilt = false;
    bool MLoaded = false;
    std::array<std::string, FIELD_COUNT> MFields;
    Utils::TDate MEmbargoDate;
    Utils::TDate MStdCatsDate;
    std::unique_ptr<Jovstat::TUniverse> MUniverse;
    std::unique_ptr<Jovstat::TLinkedText> MEmbargo;
    std::unique_ptr<Jovstat::TLinkedText> MStdCats;
    std::unique_ptr<Jovstat::TLinkedText> MNotes;
    std::unique_ptr<Jovstat::TVersion> MVersion;
    std::unique_ptr<Jovstat::TKeywords> MKeywords;
};

} // namespace JovstatImpl
