#pragma once
// The production statement: a kept "ProdStmt" element (what it does not read stays in it), the
// producer and funding lists, the copyright, the production date and place, and the element last
// built for writing.
#include <memory>
#include <string>

#include "core/Date.h"
#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/texts/impl/MultilingualField.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TFundings;
class TLinkedText;
class TProducers;
}

namespace PalvoroImpl {

class TProductionStatementImpl final : public TLinkManager {
public:
    // Owner: the citation, through the interface it offers its parts.
    explicit TProductionStatementImpl(TLinkManager* Owner);
    // Reads Element, which it takes over. The owner is set while reading, but reading asks it
    // nothing and sends no change notice.
    TProductionStatementImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
    TProductionStatementImpl(const TProductionStatementImpl&) = delete;
    TProductionStatementImpl& operator=(const TProductionStatementImpl&) = delete;
    ~TProductionStatementImpl();

    void SetProducers(const Palvoro::TProducers& Producers);
    void SetCopyright(const std::string& Copyright);
    void SetProductionDate(const Utils::TDate& Date);
    void SetProductionPlace(const Palvoro::TLinkedText& Place);
    void SetFundings(const Palvoro::TFundings& Fundings);

    bool HasContent() const;

    const Palvoro::TProducers* GetProducers() const { return MProducers.get(); }
    std::string GetCopyright() const;
    Utils::TDate GetProductionDate() const { return MProdDate; }
    Palvoro::TLinkedText GetProductionPlace() const;
    const Palvoro::TFundings* GetFundings() const { return MFundings.get(); }

    // The "ProdStmt" element, built when needed and owned here until the next change; null when
    // the statement has no content.
    const XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void Load();

    TLinkManager* MOwner;
    TSectionElement MElement;
    std::unique_ptr<Palvoro::TProducers> MProducers;
    TMultilingualField MCopyright;
    Utils::TDate MProdDate;
    std::unique_ptr<Palvoro::TLinkedText> MProdPlace;
    std::unique_ptr<Palvoro::TFundings> MFundings;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
