#pragma once
// The three language answers every multilingual value of a resource description carries. A value
// does not follow the study by itself: its owner copies its own answers into it each time it
// hands the value out, so a value just fetched answers in the study's current language and a
// value kept by a caller stays in the language it was fetched in.
#include <string>

namespace PalvoroImpl {

class TMLObject {
public:
    TMLObject() = default;
    TMLObject(const TMLObject&) = default;
    TMLObject& operator=(const TMLObject&) = default;
    virtual ~TMLObject() = default;

    virtual bool IsDefaultLanguage() const { return MIsDefaultLanguage; }
    virtual std::string GetLanguage() const { return MLanguage; }
    virtual bool UseDefaultLanguageFallback() const { return MFallback; }

    // Copies Owner's three answers into Target, asking each once, in this order.
    static void UpdateLanguage(TMLObject& Target, const TMLObject& Owner);

protected:
    // Only the settings, for assignments that keep their own object.
    void CopySettings(const TMLObject& Other);

private:
    bool MIsDefaultLanguage = true;
    std::string MLanguage;
    bool MFallback = true;
};

} // namespace PalvoroImpl
