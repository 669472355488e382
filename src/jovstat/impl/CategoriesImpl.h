#pragma once
// The implementations behind the category handles and the "Categories" element of a variable's
// categories block: "Category" children, then one "LevelsDesc" whose "LevelDesc" children give a
// level's label and "GeoMap". Content the readers do not know is kept and written back first.
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "jovstat/Categories.h"

namespace XML {
class TElement;
}

namespace JovstatImpl {

class TCategoriesImpl;

// The greatest label, in UTF-16 units.
inline constexpr std::int32_t MAX_LABEL_LENGTH = 255;

// The variable that holds a list of categories; told of every change.
class ACategoriesOwner {
public:
    virtual ~ACategoriesOwner() = default;
    // Raises when the categories may not change; runs before anything changes.
    virtual void CheckCategoriesModifiable() = 0;
    virtual void CategoriesChanged() = 0;
};

class TCategoryImpl {
public:
    [[noreturn]] static void InvalidOp(const std::string& Message);

    explicit TCategoryImpl(const std::string& Value);
    TCategoryImpl(double Value, const std::string& Label);
    // Takes ownership of a "Category" element, which must carry "Value"; read on first use.
    explicit TCategoryImpl(std::unique_ptr<XML::TElement> Element);
    TCategoryImpl(const TCategoryImpl& Other);
    TCategoryImpl& operator=(const TCategoryImpl& Other);
    ~TCategoryImpl();

    void SetLabel(const std::string& Label);
    void SetText(const std::string& Text);
    void SetParent(const std::string& Parent);
    void SetTransientFlag(bool Flag) { MTransientFlag = Flag; }
    const std::string& GetValue();
    const std::string& GetLabel();
    const std::string& GetText();
    const std::string& GetParent();
    bool HasNumericValue();
    double GetNumericValue();
    bool GetTransientFlag() const { return MTransientFlag; }
    bool Equals(TCategoryImpl& Other);

    // The element read, or one built from the fields; owned by the category.
    XML::TElement* GetElement();
    // Writes the element GetElement gives, compact with line breaks, without keeping a built one.
    void WriteElement(std::ostream& Stream);
    // Reads the element, then lets it go: for a dataset never written back, whose categories
    // need their fields only. GetElement then builds one from the fields.
    void ForgetElement()
    {
        EnsureInitialized();
        DropElement();
    }

private:
    std::unique_ptr<XML::TElement> NewElement() const;

public:
    // Whether the category holds the element it was read from.
    bool HoldsElement() const { return MElement != nullptr; }

private:
    void Initialize();
    void EnsureInitialized()
    {
        if (!MInitialized)
            Initialize();
    }
    void UpdateNumericValue();
    void DropElement();

    std::unique_ptr<XML::TElement> MElement;
    bool MInitialized = false;
    bool MHasNumericValue = false;
    double MNumericValue = 0;
    std::string MValue;
    std::string MLabel;
    std::string MText;
    std::string MParent;
    bool MTransientFlag = false;
};

class TGeoMapImpl {
public:
    [[noreturn]] static void InvalidOp(const std::string& Message);

    explicit TGeoMapImpl(const std::string& URI);
    // Takes ownership of a "GeoMap" element, which must carry "URI".
    explicit TGeoMapImpl(std::unique_ptr<XML::TElement> Element);
    TGeoMapImpl(const TGeoMapImpl& Other);
    TGeoMapImpl& operator=(const TGeoMapImpl& Other);
    ~TGeoMapImpl();

    void SetFormat(const std::string& Format);
    void SetDescription(const std::string& Description);
    std::string GetURI() const;
    std::string GetFormat() const;
    std::string GetDescription() const;
    const XML::TElement& GetElement() const { return *MElement; }

private:
    std::unique_ptr<XML::TElement> MElement;
};

class TCategoryLevelDescriptionsImpl {
public:
    [[noreturn]] static void InvalidOp(const std::string& Message);

    // Empty, with a new "LevelsDesc" element.
    explicit TCategoryLevelDescriptionsImpl(TCategoriesImpl* Owner);
    // Reads a "LevelsDesc" element, taking it over.
    TCategoryLevelDescriptionsImpl(TCategoriesImpl* Owner, std::unique_ptr<XML::TElement> Element);
    // A copy of Source's for another list.
    TCategoryLevelDescriptionsImpl(TCategoriesImpl* Owner, const TCategoryLevelDescriptionsImpl& Source);
    ~TCategoryLevelDescriptionsImpl();

    void SetLabel(std::int32_t Level, const std::string& Label);
    std::string GetLabel(std::int32_t Level) const;
    void SetGeoMap(std::int32_t Level, const Jovstat::TGeoMap& Map);
    bool HasGeoMap(std::int32_t Level) const { return MGeoMaps.count(Level) != 0; }
    Jovstat::TGeoMap GetGeoMap(std::int32_t Level) const;
    // The described levels, in ascending order.
    std::vector<std::int32_t> GetLevels() const;
    // The element to save, or null when no level is described; owned here.
    const XML::TElement* GetElement() const;

private:
    void Load();
    XML::TElement* LevelElement(std::int32_t Level);
    void NotifyOwner();

    TCategoriesImpl* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::map<std::int32_t, std::string> MLabels;
    std::map<std::int32_t, Jovstat::TGeoMap> MGeoMaps;
    std::map<std::int32_t, XML::TElement*> MLevelElements;
};

class TCategoriesImpl {
public:
    [[noreturn]] static void InvalidOp(const std::string& Message);

    // An empty list; Owner may be null.
    explicit TCategoriesImpl(ACategoriesOwner* Owner);
    // Reads a "Categories" element, taking it over. KeepElements false: a dataset opened
    // read-only, never saved, keeps each category's fields alone, not its element as well.
    TCategoriesImpl(ACategoriesOwner* Owner, std::unique_ptr<XML::TElement> Element, bool KeepElements = true);
    // The same from the element less its "Category" children, which Read holds in document
    // order, already asked for their value (ReadCategory).
    TCategoriesImpl(ACategoriesOwner* Owner, std::unique_ptr<XML::TElement> Element,
                    std::vector<std::unique_ptr<Jovstat::TCategory>> Read);
    // One "Category" child made a category whose value is read; without its element when
    // KeepElement is false.
    static std::unique_ptr<Jovstat::TCategory> ReadCategory(std::unique_ptr<XML::TElement> Element, bool KeepElement);
    // A copy of Other's content, for Owner.
    TCategoriesImpl(ACategoriesOwner* Owner, const TCategoriesImpl& Other);
    TCategoriesImpl(const TCategoriesImpl&) = delete;
    TCategoriesImpl& operator=(const TCategoriesImpl&) = delete;
    ~TCategoriesImpl();

    // Replaces the content by a copy of Other's and announces the change.
    void Assign(const TCategoriesImpl& Other);
    void Assign(const std::vector<Jovstat::TCategory>& Categories);
    void Add(const Jovstat::TCategory& Category);
    std::int32_t Set(const std::string& Value, const Jovstat::TCategory& Category);
    void Erase(std::int32_t Index);
    void Erase(const std::string& Value);
    std::int32_t Count() const { return static_cast<std::int32_t>(MStore->List.size()); }
    bool Contains(const std::string& Value) const { return MStore->Map.count(Value) != 0; }
    const Jovstat::TCategory& Get(std::int32_t Index) const;
    const Jovstat::TCategory& Get(const std::string& Value) const;
    std::int32_t ChildCount(const std::string& Value) const;
    const Jovstat::TCategory& GetChild(const std::string& Value, std::int32_t Index) const;
    Jovstat::TCategoryLevelDescriptions& GetLevelDescriptions() const { return *MLevelDescriptions; }

    // The element to save, or null when there is nothing to save; owned by the list and kept
    // until the next change.
    const XML::TElement* GetElement();
    // The compressed block of that element, or empty when there is nothing to save. Written
    // category by category, so that a long list is never held as elements all at once.
    std::string GetBlock();

    void SetHandle(Jovstat::TCategories* Handle) { MHandle = Handle; }
    // Asks the variable whether a change may go ahead.
    void BeforeChange();
    // Drops the built element and tells the variable and the listeners.
    void Changed();

private:
    struct TCategoryEx {
        std::unique_ptr<Jovstat::TCategory> Category;
        std::vector<std::string> Children;
    };
    // The categories in order and by value. Copies of a list share it until one of them changes
    // (Detach), so that copying a long list for reading costs nothing; a list whose categories
    // keep the elements they were read from is copied at once, since a copy carries no element.
    struct TStore {
        TStore() = default;
        TStore(const TStore& Other);
        TStore& operator=(const TStore&) = delete;
        std::vector<std::string> List;
        std::map<std::string, TCategoryEx> Map;
        bool HoldsReadElements = false;
    };

    void Read(std::vector<std::unique_ptr<Jovstat::TCategory>> Read);
    // Fills an empty store with the categories in their order and their hierarchy, in time
    // linear whatever its depth. A repeated value is a damaged file when FromFile.
    static void Fill(TStore& Store, std::vector<std::unique_ptr<Jovstat::TCategory>> Categories, bool FromFile);
    // The store this list alone holds, copied first when another list shares it.
    void Detach();
    void CopyFrom(const TCategoriesImpl& Other);
    const TCategoryEx& Find(const std::string& Value) const;
    void EraseQuietly(const std::string& Value);
    // Fails when following parents from Value, whose parent is Parent, meets a value twice;
    // ParentOf gives every other value's parent.
    template <typename F>
    void ValidateNode(const std::string& Value, const std::string& Parent, F&& ParentOf) const;
    std::int32_t PositionOf(const std::string& Value) const;

    Jovstat::TCategories* MHandle = nullptr;
    ACategoriesOwner* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    std::shared_ptr<TStore> MStore = std::make_shared<TStore>();
    std::unique_ptr<Jovstat::TCategoryLevelDescriptions> MLevelDescriptions;
};

} // namespace JovstatImpl
