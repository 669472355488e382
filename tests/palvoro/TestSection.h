/*
 * Reads, edits and rebuilds a small XML section, holding the built element until something
 * changes. A setter or a changed part leads to Changed(), which discards the built element and
 * passes the notice up to the owner; the next GetElement() builds again. Reading goes the other
 * way: getters first refresh the language state from the owner, then pick the text for that
 * language. The owner is held as a plain pointer and must outlive the section.
 */
#pragma once
// A small description section built the way every section of the model is: it keeps the element
// it was read from less what it understood, answers its parts' language questions through its
// owner, and builds its element anew after each change. Fields, in order: "Title" (multilingual,
// attribute form), "Desc" (multilingual, child-text form), "Abstract" (linked text) and
// "Universe" (a part with owners of several classes).
#include <memory>
#include <string>

#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/texts/impl/MultilingualField.h"
#include "palvoro/container/impl/PartsManager.h"
#include "palvoro/texts/impl/SectionElement.h"
#include "palvoro/texts/impl/UniverseImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "core/Assert.h"
#include "xml/Element.h"

namespace Testing {

// The four overrides at the end of the public part answer for both base classes, whichever of them
// a part uses to reach the section.
class TTestSectionImpl final : public PalvoroImpl::TLinkManager,
                               public PalvoroImpl::TPartsManager<Palvoro::TUniverse, PalvoroImpl::TUniverseImpl> {
public:
    // Loading, reading and building all use the same form object, so a field is written back in
    // the shape it was read from.
    static inline const PalvoroImpl::TMultilingualForm TitleForm = PalvoroImpl::TMultilingualForm::Attribute("Title");
    static inline const PalvoroImpl::TMultilingualForm DescForm =
        PalvoroImpl::TMultilingualForm::ChildTextForm("Desc", "Desc");

    explicit TTestSectionImpl(PalvoroImpl::TLinkManager* Owner) : MOwner(Owner), MElement("TestSection")
    {
        PALVORO_INVARIANT(Owner != nullptr, "Invalid parameter.", "TTestSectionImpl::TTestSectionImpl");
        // Both parts exist from the start, so the getters and HasContent() may dereference them
        // without a null test.
        MAbstract = PalvoroImpl::CreateLinkedText(this);
        MUniverse = NewUniverse();
    }

    // Top: the element is the root of a study-file block, so a wrong name is a damaged file.
    TTestSectionImpl(PalvoroImpl::TLinkManager* Owner, std::unique_ptr<XML::TElement> Element, bool Top = false)
        : MElement(TestedElement(std::move(Element), Top))
    {
        PALVORO_INVARIANT(Owner != nullptr, "Invalid parameter.", "TTestSectionImpl::TTestSectionImpl");
        // Loading runs while MOwner is still null. A change notice raised by a part meanwhile ends
        // in this section, so reading a study does not mark the owner as changed.
        Load();
        MOwner = Owner;
    }

    void SetTitle(const std::string& Value) { SetField(MTitle, Value); }
    std::string GetTitle() const { return GetField(MTitle, TitleForm); }
    void SetDesc(const std::string& Value) { SetField(MDesc, Value); }
    std::string GetDesc() const { return GetField(MDesc, DescForm); }
    // Assigns into the existing text instead of replacing the object, so the part created for this
    // section stays in place.
    void SetAbstract(const Palvoro::TLinkedText& Text) { *MAbstract = Text; }
    Palvoro::TLinkedText GetAbstract() const { return *MAbstract; }
    // The section keeps ownership of the universe; callers edit it through the pointer.
    Palvoro::TUniverse* GetUniverse() { return MUniverse.get(); }

    // Kept content counts too, so a section holding nothing but children it does not understand is
    // still written.
    bool HasContent() const
    {
        return MElement.HasKeptContent() || MTitle.HasContent() || MDesc.HasContent() || MAbstract->HasContent() ||
               MUniverse->HasContent();
    }

    // Returns null for a section without content. Repeated calls give the same element until
    // Changed() drops it, so a caller should fetch it again after an edit.
    XML::TElement* GetElement()
    {
        if (MElement.GetBuilt() == nullptr && HasContent()) {
            XML::TElement* built = MElement.StartBuild();
            MTitle.BuildDefault(built, TitleForm);
            MDesc.BuildDefault(built, DescForm);
            MTitle.BuildTranslations(built, TitleForm);
            MDesc.BuildTranslations(built, DescForm);
            PalvoroImpl::InsertLinkedText(this, MAbstract.get(), built, "Abstract");
            // An empty universe adds no element. release() hands the new element over to the built
            // one.
            if (MUniverse->HasContent())
                built->AddElement(MUniverse->GetImpl()->BuildElement().release());
        }
        return MElement.GetBuilt();
    }

    bool IsDefaultLanguage() const override { return MLanguageState.IsDefaultLanguage(MOwner); }
    std::string GetLanguage() const override { return MLanguageState.GetLanguage(MOwner); }
    bool UseDefaultLanguageFallback() const override { return MLanguageState.UseDefaultLanguageFallback(MOwner); }
    void Changed() override
    {
        // The built element goes before the owner is told, so an owner that asks for the element
        // at once gets a new one.
        MElement.DropBuilt();
        if (MOwner)
            MOwner->Changed();
    }

private:
    // Static because it runs in the constructor's initializer list, before the members exist. It
    // passes the element through, so the checks come before MElement takes it over.
    static std::unique_ptr<XML::TElement> TestedElement(std::unique_ptr<XML::TElement> Element, bool Top)
    {
        PALVORO_INVARIANT(Element != nullptr, "Invalid parameter.", "TTestSectionImpl::TTestSectionImpl");
        if (Top)
            PalvoroImpl::TestTopSectionElement(Element.get(), "TestSection");
        else
            PalvoroImpl::TestElementName(Element.get(), "TestSection", "TTestSectionImpl::TTestSectionImpl",
                                         __FILE__, __LINE__);
        return Element;
    }

    std::unique_ptr<Palvoro::TUniverse> NewUniverse()
    {
        return std::make_unique<Palvoro::TUniverse>(std::make_unique<PalvoroImpl::TUniverseImpl>(
            static_cast<PalvoroImpl::TPartsManager<Palvoro::TUniverse, PalvoroImpl::TUniverseImpl>*>(this)));
    }

    void Load()
    {
        XML::TElement* kept = MElement.GetKept();
        MTitle.LoadDefault(kept, TitleForm);
        MDesc.LoadDefault(kept, DescForm);
        MTitle.LoadTranslations(kept, TitleForm);
        MDesc.LoadTranslations(kept, DescForm);
        MAbstract = PalvoroImpl::ExtractLinkedText(this, kept, "Abstract");
        // The child element is freed at the end of this if-else, so the universe must take what it
        // needs from it during construction.
        if (std::unique_ptr<XML::TElement> universe = MElement.TakeChild("Universe"))
            MUniverse = std::make_unique<Palvoro::TUniverse>(std::make_unique<PalvoroImpl::TUniverseImpl>(
                static_cast<PalvoroImpl::TPartsManager<Palvoro::TUniverse, PalvoroImpl::TUniverseImpl>*>(this),
                universe.get()));
        else
            MUniverse = NewUniverse();
    }

    // The state is refreshed first so that the value goes to the language the owner uses now.
    // Without a true result from Set() there is no notice, and the built element stays.
    void SetField(PalvoroImpl::TMultilingualField& Field, const std::string& Value)
    {
        MLanguageState.Update(static_cast<PalvoroImpl::TLinkManager*>(MOwner));
        if (Field.Set(MLanguageState, Value))
            Changed();
    }

    std::string GetField(const PalvoroImpl::TMultilingualField& Field, const PalvoroImpl::TMultilingualForm& Form) const
    {
        MLanguageState.Update(MOwner);
        return Field.Get(MLanguageState, Form);
    }

    PalvoroImpl::TLinkManager* MOwner = nullptr;
    PalvoroImpl::TSectionElement MElement;
    PalvoroImpl::TMultilingualField MTitle;
    PalvoroImpl::TMultilingualField MDesc;
    std::unique_ptr<Palvoro::TLinkedText> MAbstract;
    std::unique_ptr<Palvoro::TUniverse> MUniverse;
    // Mutable because the const getters refresh it from the owner before each read.
    mutable PalvoroImpl::TLanguageState MLanguageState;
};

} // namespace Testing
