#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/container/impl/PartsManager.h"

namespace Palvoro {
class TLinkedText;
class TUniverse;
class TVarGroup;
}

namespace PalvoroImpl {

class TUniverseImpl;

// Its texts and its universe take their language from the definition and report their changes
// to it; the definition passes both on to the variable-groups part once it has been added there.
class TVarGroupDefImpl final : public TLinkManager, public TPartsManager<Palvoro::TUniverse, TUniverseImpl> {
public:
    using TLabels = std::map<std::string, std::string>;

    explicit TVarGroupDefImpl(const std::string& ID);
    ~TVarGroupDefImpl();
    TVarGroupDefImpl(const TVarGroupDefImpl&) = delete;
    TVarGroupDefImpl& operator=(const TVarGroupDefImpl&) = delete;

    void SetType(std::int32_t Type);
    void SetText(const Palvoro::TLinkedText& Text);
    void SetDefinition(const Palvoro::TLinkedText& Definition);
    void SetUniverse(const Palvoro::TUniverse& Universe);
    void SetNotes(const Palvoro::TLinkedText& Notes);

    const std::string& GetID() const { return MID; }
    std::int32_t GetType() const { return MType; }
    std::string GetLabel() const;
    Palvoro::TLinkedText GetText() const;
    Palvoro::TLinkedText GetDefinition() const;
    Palvoro::TUniverse& GetUniverse() { return *MUniverse; }
    const Palvoro::TUniverse& GetUniverse() const { return *MUniverse; }
    Palvoro::TLinkedText GetNotes() const;
    std::int32_t GetUsageCount() const { return MUsageCount; }

    void AddVar(std::int32_t VarID);
    int VarCount() const { return static_cast<int>(MVarList.size()); }
    std::int32_t GetVar(int Index) const;

    void AddVarGroup(const Palvoro::TVarGroup& Group);
    void EraseVarGroup(int Index);
    int VarGroupCount() const { return static_cast<int>(MGroups.size()); }
    Palvoro::TVarGroup& GetVarGroup(int Index);
    const Palvoro::TVarGroup& GetVarGroup(int Index) const;

    // The label of one language (the default label for an empty code), raw: no fallback, line
    // breaks kept, no notice.
    void SetLabel(const std::string& Text, const std::string& Lang);
    std::string GetLabel(const std::string& Lang) const;
    // The codes of the label entries, in capitals.
    std::set<std::string> GetLanguages() const;
    // The label entries under their codes as stored, which the writer uses.
    const TLabels& GetLabels() const { return MLabels; }

    void IncUsageCount();
    void DecUsageCount();
    void UpdateLanguage() const;

    // Used by the variable-groups part: the generated ID of a definition added without one, the
    // owner it passes its language questions and change notices to, and the release of its
    // groups (last first, without notice) when the part is destroyed.
    void SetID(const std::string& ID) { MID = ID; }
    void SetOwner(TLinkManager* Owner) { MOwner = Owner; }
    void ReleaseVarGroups();

    // The texts' linked-text texts (Text, Definition, Notes), for the writer.
    const Palvoro::TLinkedText* GetTextPointer() const { return MText.get(); }
    const Palvoro::TLinkedText* GetDefinitionPointer() const { return MDefinition.get(); }
    const Palvoro::TLinkedText* GetNotesPointer() const { return MNotes.get(); }

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void TestGroupIndex(int Index, const char* Function) const;

    TLinkManager* MOwner = nullptr;
    std::string MID;
    std::int32_t MType = 5;
    std::string MDefaultLabel;
    TLabels MLabels;
    std::unique_ptr<Palvoro::TLinkedText> MText;
    std::unique_ptr<Palvoro::TLinkedText> MDefinition;
    std::unique_ptr<Palvoro::TUniverse> MUniverse;
    std::unique_ptr<Palvoro::TLinkedText> MNotes;
    std::set<std::int32_t> MVarSet;
    std::vector<std::int32_t> MVarList;
    std::int32_t MUsageCount = 0;
    // Held by pointer, so that references handed out stay valid while groups are added.
    std::vector<std::unique_ptr<Palvoro::TVarGroup>> MGroups;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
