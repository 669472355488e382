#pragma once
// Other materials: the item, the list and the other study materials section that holds four
// lists. None of them has a base class: an item asks its list, a list whichever of its two owner
// kinds it has, and the section its study description, through plain member functions.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/texts/impl/MultilingualField.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TOtherMaterial;
class TOtherMaterials;
}

namespace PalvoroImpl {

class TOtherMaterialsImpl;
class TOtherStudyMaterialsImpl;
class TStudyImpl;

// The "OtherMaterial" element: URI and title in attribute form, description and notes in
// child-text form ("Desc"/"DescML", "Notes"/"NotesML"). An item always builds its element, also
// when it holds nothing.
class TOtherMaterialImpl {
public:
    // A free-standing item in the default language.
    TOtherMaterialImpl();
    // An item of Owner's, read from Element, which it takes over.
    TOtherMaterialImpl(TOtherMaterialsImpl* Owner, std::unique_ptr<XML::TElement> Element);
    TOtherMaterialImpl(const TOtherMaterialImpl&) = delete;
    // Everything but the owner; the language state Other has now comes along.
    TOtherMaterialImpl& operator=(const TOtherMaterialImpl& Other);
    ~TOtherMaterialImpl();

    std::string GetURI() const;
    std::string GetTitle() const;
    std::string GetDescription() const;
    std::string GetNotes() const;

    // The "OtherMaterial" element, built when needed and owned here until the next change.
    const XML::TElement* GetElement();

    void SetOwner(TOtherMaterialsImpl* Owner) { MOwner = Owner; }

private:
    void Load();
    void UpdateLanguage() const;
    void Changed();
    std::string Get(const TMultilingualField& Field, const TMultilingualForm& Form) const;

    TOtherMaterialsImpl* MOwner = nullptr;
    // Assignment replaces the kept element, so the item holds the two elements itself.
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    TMultilingualField MURI;
    TMultilingualField MTitle;
    TMultilingualField MDesc;
    TMultilingualField MNotes;
    mutable TLanguageState MLanguageState;
};

// The "OtherMaterials" element: its "OtherMaterial" children in document order; everything else
// is kept and written first.
class TOtherMaterialsImpl : public TCopyProtected {
public:
    // The study-level list. Its element is the root of a block of the study file, so one of
    // another name is a damaged file.
    explicit TOtherMaterialsImpl(TStudyImpl* Owner);
    TOtherMaterialsImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element);
    // A list of the other study materials, which hands over only elements of the list's name.
    explicit TOtherMaterialsImpl(TOtherStudyMaterialsImpl* Owner);
    TOtherMaterialsImpl(TOtherStudyMaterialsImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TOtherMaterialsImpl() override;

    bool HasContent() const;
    int Count() const { return static_cast<int>(MItems.size()); }
    Palvoro::TOtherMaterial* Get(int Index) const;

    // The element to store, built when needed and owned here until the next change; null when
    // the list has no content.
    XML::TElement* GetElement();

    bool IsDefaultLanguage() const;
    std::string GetLanguage() const;
    bool UseDefaultLanguageFallback() const;
    // Drops the built element and passes the notice to the owner.
    void Changed();

private:
    void Load();
    void Clear();

    TStudyImpl* MStudyOwner = nullptr;
    TOtherStudyMaterialsImpl* MOtherStudyMaterialsOwner = nullptr;
    TSectionElement MElement;
    std::vector<std::unique_ptr<Palvoro::TOtherMaterial>> MItems;
};

// What the other study materials ask and tell their owner: the study description implements it.
using TOtherStudyMaterialsOwner = TLinkManager;

// The "OtherStudyMaterials" element: each list inside a wrapper of its own ("RelatedMaterials",
// "RelatedStudies", "RelatedPublications", "References"), which holds nothing else.
class TOtherStudyMaterialsImpl {
public:
    enum TList { RelatedMaterials, RelatedStudies, RelatedPublications, References };
    static constexpr std::size_t ListCount = References + 1;
    static const char* WrapperName(TList List);

    explicit TOtherStudyMaterialsImpl(TOtherStudyMaterialsOwner* Owner);
    // Reads Element, which it takes over; nothing of the reading reaches the owner.
    TOtherStudyMaterialsImpl(TOtherStudyMaterialsOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TOtherStudyMaterialsImpl(const TOtherStudyMaterialsImpl&) = delete;
    TOtherStudyMaterialsImpl& operator=(const TOtherStudyMaterialsImpl&) = delete;
    ~TOtherStudyMaterialsImpl();

    bool HasContent() const;
    Palvoro::TOtherMaterials* GetList(TList List) const { return MLists[List].get(); }

    // The "OtherStudyMaterials" element, built when needed and owned here until the next change;
    // null when the section has no content.
    const XML::TElement* GetElement();

    bool IsDefaultLanguage() const { return MOwner->IsDefaultLanguage(); }
    std::string GetLanguage() const { return MOwner->GetLanguage(); }
    bool UseDefaultLanguageFallback() const { return MOwner->UseDefaultLanguageFallback(); }
    void Changed();

private:
    TOtherStudyMaterialsOwner* MOwner;
    TSectionElement MElement;
    std::array<std::unique_ptr<Palvoro::TOtherMaterials>, ListCount> MLists;
};

} // namespace PalvoroImpl
