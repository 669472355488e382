#pragma once
// The study's languages: the default language, the further languages the file lists, and the
// active language that every multilingual text of the study is shown in. The active language
// lives in memory only; nothing here marks the element changed.
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"

namespace XML {
class TElement;
}

namespace Palvoro {
class TStudy;
}

namespace PalvoroImpl {

class TStudyImpl;

class TExtendedStudyInfo : public TCopyProtected {
public:
    TExtendedStudyInfo(Palvoro::TStudy* Study, TStudyImpl* Owner);
    // Reads the languages out of Element, which it takes over; damaged content is EInvalidFile.
    TExtendedStudyInfo(Palvoro::TStudy* Study, TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TExtendedStudyInfo() override;

    void SetActiveLang(const std::string& LangCode);
    bool IsDefaultLanguage() const;
    std::string GetActiveLang() const { return MActiveLang; }
    bool UseDefaultLanguageFallback() const { return MFallback; }
    std::string GetDefaultLang() const { return MDefaultLang; }
    // Case is ignored; the empty code stands for the default language.
    bool ContainsLang(const std::string& LangCode) const;
    int LangCount() const { return static_cast<int>(MLanguages.size()); }
    std::string GetLang(int Index) const;

    // The "ExtStudyInfo" element to store, owned here; never null.
    XML::TElement* GetElement();

private:
    void ReadLanguages();
    void BuildElement();

    Palvoro::TStudy* MStudy;
    TStudyImpl* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    std::string MDefaultLang = "EN";
    std::vector<std::string> MLanguages;
    std::string MActiveLang;
    bool MFallback = true;
};

} // namespace PalvoroImpl
