#pragma once
// The version behind Jovstat::TVersion: Text, Type, Date, VersionResp, Affiliation and Notes of a
// "Version" element. What it does not read stays in the kept element and is written back first.
#include <memory>
#include <string>

#include "core/Date.h"
#include "jovstat/Version.h"
#include "jovstat/impl/LinkImpl.h"
#include "jovstat/impl/PartsManager.h"

namespace JovstatImpl {

class TVersionImpl final : public TLinkManager {
public:
    using TOwner = TPartsManager<Jovstat::TVersion, TVersionImpl>;

    explicit TVersionImpl(TOwner* Owner);
    // Reads Element, which it takes over; nothing read reaches the owner.
    TVersionImpl(TOwner* Owner, std::unique_ptr<XML::TElement>&& Element);
    TVersionImpl(const TVersionImpl&) = delete;
    ~TVersionImpl();
    TVersionImpl& operator=(const TVersionImpl& Other);

    [[noreturn]] static void InvalidOp(const std::string& Message);

    void SetText(const Jovstat::TLinkedText& Text) { *MText = Text; }
    void SetType(const std::string& Text);
    void SetDate(const Utils::TDate& Date);
    void SetResponsibility(const Jovstat::TLinkedText& Text) { *MResponsibility = Text; }
    void SetAffiliation(const std::string& Text);
    void SetNotes(const Jovstat::TLinkedText& Text) { *MNotes = Text; }
    bool HasContent() const;
    // Null when the version has nothing to write; the version keeps the element.
    XML::TElement* GetElement();
    void Changed() override;

private:
    void Load();
    void BuildElement();

    TOwner* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MCachedElement;
    std::unique_ptr<Jovstat::TLinkedText> MText;
    std::string MType;
    Utils::TDate MDate;
    std::unique_ptr<Jovstat::TLinkedText> MResponsibility;
    std::string MAffiliation;
    std::unique_ptr<Jovstat::TLinkedText> MNotes;
};

} // namespace JovstatImpl
