#pragma once
// The production statement of a citation: who produced and funded the work, its copyright, and
// when and where it was produced.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TProductionStatementImpl;
}
namespace Utils {
class TDate;
}

namespace Palvoro {

class TFundings;
class TLinkedText;
class TProducers;

class TProductionStatement {
public:
    explicit TProductionStatement(std::unique_ptr<PalvoroImpl::TProductionStatementImpl> Impl);
    TProductionStatement(const TProductionStatement&) = delete;
    TProductionStatement& operator=(const TProductionStatement&) = delete;
    ~TProductionStatement();

    // Lists and linked texts report a change on every call, also for an equal value; the
    // copyright and the date only when the value differs.
    void SetProducers(const TProducers& Producers);
    void SetCopyright(const std::string& Copyright);
    void SetProductionDate(const Utils::TDate& Date);
    void SetProductionPlace(const TLinkedText& Place);
    void SetFundings(const TFundings& Fundings);

    bool HasContent() const;

    const TProducers* GetProducers() const;
    // In the active language, on one line.
    std::string GetCopyright() const;
    Utils::TDate GetProductionDate() const;
    // A free-standing copy.
    TLinkedText GetProductionPlace() const;
    const TFundings* GetFundings() const;

    PalvoroImpl::TProductionStatementImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TProductionStatementImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TProductionStatementImpl> MImpl;
};

} // namespace Palvoro
