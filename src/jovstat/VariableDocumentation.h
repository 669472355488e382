#pragma once
// The documentation record of a statistics dataset variable, its "VarDoc" element: question
// texts, instructions, units, universe, embargo and the other fields of a variable description.
// Read on first use; what it does not read is written back unchanged.
#include <memory>
#include <string>

#include "core/Date.h"

namespace JovstatImpl {
class TVariableDocumentationImpl;
}

namespace Jovstat {

class TKeywords;
class TLinkedText;
class TUniverse;
class TVersion;

class TVariableDocumentation {
public:
    // Takes ownership of the implementation.
    explicit TVariableDocumentation(JovstatImpl::TVariableDocumentationImpl* Impl);
    // An empty record of no variable.
    TVariableDocumentation();
    TVariableDocumentation(const TVariableDocumentation&) = delete;
    // Copies the whole content, what the other record does not read included.
    TVariableDocumentation& operator=(const TVariableDocumentation& Other);
    ~TVariableDocumentation();

    void SetImputation(const std::string& Text);
    void SetSecurity(const std::string& Text);
    void SetRespUnit(const std::string& Text);
    void SetAnlysUnit(const std::string& Text);
    void SetPreQuest(const std::string& Text);
    void SetLitQuest(const std::string& Text);
    void SetPostQuest(const std::string& Text);
    void SetIntrvInstr(const std::string& Text);
    void SetUndocCodes(const std::string& Text);
    void SetTotalResp(const std::string& Text);
    void SetText(const std::string& Text);
    void SetCodingInstr(const std::string& Text);
    void SetEmbargoDate(const Utils::TDate& Date);
    void SetStdCatsDate(const Utils::TDate& Date);
    void SetUniverse(const TUniverse& Universe);
    void SetEmbargo(const TLinkedText& Text);
    void SetStdCats(const TLinkedText& Text);
    void SetNotes(const TLinkedText& Text);
    std::string GetText() const;
    // The version and the keywords ("Concepts"), for filling in place.
    TVersion& GetVersion();
    TKeywords& GetKeywords();
    // Whether the record would be saved.
    bool HasContent() const;

    JovstatImpl::TVariableDocumentationImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TVariableDocumentationImpl> MImpl;
};

} // namespace Jovstat
