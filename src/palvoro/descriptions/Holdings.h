#pragma once
// The holdings of a citation: where a copy of the cited work is held. The holdings text keeps
// its line breaks; location, call number and URI are single-line. Every field is multilingual.
#include <memory>
#include <string>

namespace PalvoroImpl {
class THoldingsImpl;
}

namespace Palvoro {

class THoldings {
public:
    explicit THoldings(std::unique_ptr<PalvoroImpl::THoldingsImpl> Impl);
    THoldings(const THoldings&) = delete;
    THoldings& operator=(const THoldings&) = delete;
    ~THoldings();

    // In the active language; a change is reported only when the value differs.
    void SetText(const std::string& Text);
    void SetLocation(const std::string& Location);
    void SetCallNumber(const std::string& CallNumber);
    void SetURI(const std::string& URI);

    bool HasContent() const;

    std::string GetText() const;
    std::string GetLocation() const;
    std::string GetCallNumber() const;
    std::string GetURI() const;

    PalvoroImpl::THoldingsImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::THoldingsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::THoldingsImpl> MImpl;
};

} // namespace Palvoro
