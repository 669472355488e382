#pragma once
// The category list of a variable and the parts of its "Categories" element: one category
// ("Category"), a geographic map ("GeoMap") and the level descriptions ("LevelsDesc").
//
// Everything is read-only once read. The elements are kept as read, so that content no reader
// understands is written back unchanged.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Unicode.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/Category.h"
#include "palvoro/variables/CategoryLevelDescriptions.h"
#include "palvoro/variables/GeoMap.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TCategoriesImpl;
class TCategoryVarImpl;

// The longest label, in UTF-16 units.
inline constexpr std::int32_t MAX_LABEL_LENGTH = 255;

using Unicode::CutToUTF16Units;

class TCategoryImpl {
public:
    // Takes ownership of a "Category" element, which must carry "Value". Parsed on first use.
    explicit TCategoryImpl(XML::TElement* Element);
    // A copy is parsed and has no element; it builds one from its fields when asked.
    TCategoryImpl(const TCategoryImpl& Other);
    TCategoryImpl& operator=(const TCategoryImpl& Other);
    ~TCategoryImpl();

    const std::string& GetValue();
    bool HasNumericValue();
    double GetNumericValue();
    std::string GetLabel();
    std::string GetText();
    const std::string& GetParent();
    bool GetTransientFlag() const { return MTransientFlag; }

    // The element as read, or one built from the fields; owned by the category.
    XML::TElement* GetElement();
    // Reads the element, then lets it go: for a study never written back, whose categories
    // need their fields only. GetElement then builds one from the fields.
    void ForgetElement();

    // The language state, set by the category list each time it hands the category out.
    bool MIsDefaultLanguage = true;
    std::string MLanguage;
    bool MUseDefaultLanguageFallback = true;

private:
    void Initialize();
    void EnsureInitialized()
    {
        if (!MInitialized)
            Initialize();
    }
    // The texts of the other languages, ordered by language code: most categories have none, and
    // a list of them stays smaller than a map in each of many categories.
    using TByLanguage = std::vector<std::pair<std::string, std::string>>;
    std::string InLanguage(const std::string& Default, const TByLanguage& ByLanguage) const;
    XML::TElement* BuildElement() const;

    std::unique_ptr<XML::TElement> MElement;
    bool MInitialized = false;
    bool MHasNumericValue = false;
    double MNumericValue = 0;
    std::string MValue;
    std::string MLabel;
    TByLanguage MLabels;
    std::string MText;
    TByLanguage MTexts;
    std::string MParent;
    bool MTransientFlag = false;
};

class TGeoMapImpl {
public:
    // Takes ownership of a "GeoMap" element, which must carry "URI". Parsed on first use.
    explicit TGeoMapImpl(XML::TElement* Element);
    // The copy holds a deep clone of the element and parses it on first use.
    TGeoMapImpl(const TGeoMapImpl& Other);
    TGeoMapImpl& operator=(const TGeoMapImpl& Other);
    ~TGeoMapImpl();

    const std::string& GetURI();
    const std::string& GetFormat();
    const std::string& GetDescription();

    const XML::TElement* GetElement() const { return MElement.get(); }

private:
    void Initialize();

    bool MInitialized = false;
    std::unique_ptr<XML::TElement> MElement;
    std::string MURI;
    std::string MFormat;
    std::string MDescription;
};

class TCategoryLevelDescriptionsImpl {
public:
    // Empty descriptions.
    explicit TCategoryLevelDescriptionsImpl(TCategoriesImpl* Owner);
    // Takes ownership of a "LevelsDesc" element and reads it at once.
    TCategoryLevelDescriptionsImpl(TCategoriesImpl* Owner, XML::TElement* Element);
    TCategoryLevelDescriptionsImpl(const TCategoryLevelDescriptionsImpl&) = delete;
    TCategoryLevelDescriptionsImpl& operator=(const TCategoryLevelDescriptionsImpl&) = delete;
    ~TCategoryLevelDescriptionsImpl();

    std::string GetLabel(std::int32_t Level);
    bool HasGeoMap(std::int32_t Level) const;
    Palvoro::TGeoMap GetGeoMap(std::int32_t Level) const;
    // The element as read, or none when it describes no level; owned by the descriptions.
    XML::TElement* GetElement() const;
    // The element as read, whether or not it describes a level.
    const XML::TElement* GetReadElement() const { return MElement.get(); }

private:
    void Read();
    void UpdateLanguage();

    TCategoriesImpl* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::map<std::int32_t, std::string> MLevelLabels;
    std::map<std::int32_t, std::map<std::string, std::string>> MLevelLabelsByLanguage;
    std::map<std::int32_t, Palvoro::TGeoMap> MGeoMaps;
    std::map<std::int32_t, XML::TElement*> MLevelElements;
    bool MIsDefaultLanguage = true;
    std::string MLanguage;
    bool MUseDefaultLanguageFallback = true;
};

class TStudyImpl;

// The categories stored in block BlockID of Study, for Owner. A study opened read-only, never
// saved, reads each category as its element ends and keeps its fields alone, so that the list is
// never held as one tree.
TCategoriesImpl* ReadCategories(TCategoryVarImpl* Owner, const TStudyImpl& Study, std::int32_t BlockID);

class TCategoriesImpl {
public:
    // One entry of the value index: the list position whose category the value stands for (of
    // several positions with one value, the last), the children's values in list order, and
    // the level in the hierarchy.
    struct TCategoryEx {
        std::int32_t Position = 0;
        std::vector<std::string> Children;
        std::int32_t Level = 1;
    };

    // Empty categories with a new "Categories" element. Owner may be null.
    explicit TCategoriesImpl(TCategoryVarImpl* Owner);
    // Categories read from a "Categories" element, whose ownership passes to them. Damaged
    // content (a wrong root element, a category without value, a parent that names no
    // category, a cycle in the hierarchy) raises Palvoro::EInvalidFile.
    // KeepElements false: a study opened read-only, never saved, keeps each category's fields
    // alone, not its element as well.
    TCategoriesImpl(TCategoryVarImpl* Owner, XML::TElement* Element, bool KeepElements = true);
    // The same from the element less its "Category" children, which Read holds in document
    // order (ReadCategory).
    TCategoriesImpl(TCategoryVarImpl* Owner, XML::TElement* Element, std::vector<Palvoro::TCategory> Read);
    // One "Category" child made a category; when KeepElement is false, read at once and
    // without its element.
    static Palvoro::TCategory ReadCategory(std::unique_ptr<XML::TElement> Element, bool KeepElement);
    TCategoriesImpl(const TCategoriesImpl&) = delete;
    TCategoriesImpl& operator=(const TCategoriesImpl&) = delete;
    ~TCategoriesImpl();

    std::int32_t Count() const { return static_cast<std::int32_t>(MCategoryList.size()); }
    bool Contains(const std::string& Value) const;
    const Palvoro::TCategory& Get(std::int32_t Index) const;
    const Palvoro::TCategory& Get(const std::string& Value) const;
    bool IsHierarchical() const { return MCategoryList.size() != MRootCategories.size(); }
    std::int32_t ChildCount(const std::string& Value) const;
    const Palvoro::TCategory& GetChild(const std::string& Value, std::int32_t Index) const;
    std::int32_t GetLevel(const std::string& Value) const;
    const Palvoro::TCategoryLevelDescriptions& GetLevelDescriptions() const { return *MLevelDescriptions; }

    // The element to store, or none when there is nothing to store; owned by the categories.
    XML::TElement* GetElement();

    bool IsDefaultLanguage() const;
    std::string GetLanguage() const;
    bool UseDefaultLanguageFallback() const;

private:
    void Initialize(std::vector<Palvoro::TCategory> Read);
    void BuildHierarchy();
    void ValidateHierarchy();
    const TCategoryEx& Find(const std::string& TrimmedValue, const char* Function) const;
    const Palvoro::TCategory& HandOut(const TCategoryEx& Entry) const;

    TCategoryVarImpl* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    // The value of every list position, and the category read at that position; a position
    // keeps its own category so that saving writes each position's element as read.
    std::vector<std::string> MCategoryList;
    // Mutable: handing a category out renews its language state.
    mutable std::vector<Palvoro::TCategory> MPositionCategories;
    std::vector<std::string> MRootCategories;
    std::map<std::string, TCategoryEx> MValueMap;
    std::unique_ptr<Palvoro::TCategoryLevelDescriptions> MLevelDescriptions;
    std::string MDefaultLang = "EN";
    std::string MActiveLang;
    bool MUseDefaults = true;
};

// The number of categories whose value is a number that Predicate accepts; a category whose
// value is not a number is never counted. Serves the count of missing categories.
std::int32_t CountNumericCategories(const Palvoro::TCategories& Categories,
                                    const std::function<bool(double)>& Predicate);

} // namespace PalvoroImpl
