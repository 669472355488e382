#pragma once
// The title statement of a citation: title, subtitle, alternative and parallel title in every
// study language, and an identification number that is one text for all languages.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TTitleStatementImpl;
}

namespace Palvoro {

class TTitleStatement {
public:
    explicit TTitleStatement(std::unique_ptr<PalvoroImpl::TTitleStatementImpl> Impl);
    TTitleStatement(const TTitleStatement&) = delete;
    TTitleStatement& operator=(const TTitleStatement&) = delete;
    ~TTitleStatement();

    // The titles in the active language; a setter reports a change only when the value differs.
    void SetTitle(const std::string& Title);
    void SetSubTitle(const std::string& SubTitle);
    void SetAlternativeTitle(const std::string& AlternativeTitle);
    void SetParallelTitle(const std::string& ParallelTitle);
    void SetIDNumber(const std::string& IDNumber);

    bool HasContent() const;

    // On one line.
    std::string GetTitle() const;
    std::string GetSubTitle() const;
    std::string GetAlternativeTitle() const;
    std::string GetParallelTitle() const;
    // As stored, line breaks included.
    std::string GetIDNumber() const;

    PalvoroImpl::TTitleStatementImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TTitleStatementImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TTitleStatementImpl> MImpl;
};

} // namespace Palvoro
