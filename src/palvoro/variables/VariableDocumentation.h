#pragma once
// The documentation of one variable: question texts, instructions, units, universe, concepts,
// version, embargo, standard categories and notes. Every text is multilingual and read and
// written in the study's active language.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TVariableDocumentationImpl;
}
namespace Utils {
class TDate;
}

namespace Palvoro {

class TKeywords;
class TLinkedText;
class TUniverse;
class TVersion;

class TVariableDocumentation {
public:
    explicit TVariableDocumentation(std::unique_ptr<PalvoroImpl::TVariableDocumentationImpl> Impl);
    TVariableDocumentation(const TVariableDocumentation&) = delete;
    TVariableDocumentation& operator=(const TVariableDocumentation&) = delete;
    ~TVariableDocumentation();

    // Texts in the active language. Setting an equal text reports no change.
    void SetImputation(const std::string& Text);
    void SetSecurity(const std::string& Text);
    void SetResponseUnit(const std::string& Text);
    void SetAnalysisUnit(const std::string& Text);
    void SetPreQuestion(const std::string& Text);
    void SetLiteralQuestion(const std::string& Text);
    void SetPostQuestion(const std::string& Text);
    void SetInterviewerInstructions(const std::string& Text);
    void SetUndocumentedCodes(const std::string& Text);
    void SetTotalResponses(const std::string& Text);
    void SetText(const std::string& Text);
    void SetCodingInstructions(const std::string& Text);

    std::string GetImputation() const;
    std::string GetSecurity() const;
    std::string GetResponseUnit() const;
    std::string GetAnalysisUnit() const;
    std::string GetPreQuestion() const;
    std::string GetLiteralQuestion() const;
    std::string GetPostQuestion() const;
    std::string GetInterviewerInstructions() const;
    std::string GetUndocumentedCodes() const;
    std::string GetTotalResponses() const;
    std::string GetText() const;
    std::string GetCodingInstructions() const;

    // Linked texts, the universe and the concepts are assigned whole: each such call reports a
    // change, also for an equal value. Dates report one only when they differ.
    void SetEmbargo(const TLinkedText& Embargo);
    void SetEmbargoDate(const Utils::TDate& Date);
    void SetUniverse(const TUniverse& Universe);
    void SetStdCategories(const TLinkedText& StdCategories);
    void SetStdCategoriesDate(const Utils::TDate& Date);
    void SetConcepts(const TKeywords& Concepts);
    void SetNotes(const TLinkedText& Notes);

    // Free-standing copies, in the language active when they were made.
    TLinkedText GetEmbargo() const;
    Utils::TDate GetEmbargoDate() const;
    TLinkedText GetStdCategories() const;
    Utils::TDate GetStdCategoriesDate() const;
    TLinkedText GetNotes() const;

    // The documentation's own parts; changes made through them are changes of the documentation.
    TUniverse& GetUniverse();
    const TUniverse& GetUniverse() const;
    TKeywords& GetConcepts();
    const TKeywords& GetConcepts() const;
    TVersion& GetVersion();
    const TVersion& GetVersion() const;

    PalvoroImpl::TVariableDocumentationImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TVariableDocumentationImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TVariableDocumentationImpl> MImpl;
};

} // namespace Palvoro
