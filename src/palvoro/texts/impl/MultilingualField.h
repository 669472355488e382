#pragma once
// A multilingual string field: a default value and one value per language code, held as members
// of the part that owns it and read and written in the language active at the time.
//
// Two storage variants exist. In the section variant the part reads its element into the fields
// once (Load...) and builds a new element from them when asked (Build...). In the element-backed
// variant the part's kept element is the store: each setter changes it in place, and the fields
// are a cache filled from it on first use (Initialize).
#include <initializer_list>
#include <map>
#include <string>

#include "palvoro/container/impl/LanguageState.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

// Where a field lives in its part's element.
struct TMultilingualForm {
    // Attribute form: the default value in the attribute Name, each translation in a child Name
    // with "Lang". Child-text form: the default value in the child Name, each translation in a
    // child Name + "ML" with "Lang".
    std::string Name;
    bool ChildText = false;
    // The name in "... element is missing Lang attribute.".
    std::string ErrorName;
    // Own-text form (section variant only): the default value is the part element's own
    // character data, each translation a "TextML" child with "Lang" (a linked text without its
    // link).
    bool OwnText = false;

    static TMultilingualForm Attribute(const std::string& Name) { return {Name, false, Name}; }
    static TMultilingualForm ChildTextForm(const std::string& Name, const std::string& ErrorName)
    {
        return {Name, true, ErrorName};
    }
    static TMultilingualForm OwnTextForm() { return {"TextML", false, "TextML", true}; }
    std::string TranslationName() const { return ChildText ? Name + "ML" : Name; }
};

class TMultilingualField {
public:
    std::string MDefault;
    // Codes as read or set, compared byte for byte.
    std::map<std::string, std::string> MTranslations;

    // A default value, or any translation (an empty one counts).
    bool HasContent() const;

    // Section variant. Get: an existing translation is taken even when it is empty. Set returns
    // whether the field changed (the part then sends its change notice).
    std::string Get(const TLanguageState& State, const TMultilingualForm& Form) const;
    bool Set(const TLanguageState& State, const std::string& Value);
    // Takes the default value out of the kept element (first step of a part's Load).
    void LoadDefault(XML::TElement* Kept, const TMultilingualForm& Form);
    // Takes the translations out of the kept element, last child first, so that of two with one
    // code the first in document order wins.
    void LoadTranslations(XML::TElement* Kept, const TMultilingualForm& Form);
    void BuildDefault(XML::TElement* Built, const TMultilingualForm& Form) const;
    // One child per translation in ascending code order; empty ones are written too.
    void BuildTranslations(XML::TElement* Built, const TMultilingualForm& Form) const;

    // Element-backed variant. Get: an empty translation reads as missing. Set changes Store at
    // once and returns whether anything changed.
    std::string GetBacked(const TLanguageState& State, const TMultilingualForm& Form) const;
    bool SetBacked(XML::TElement* Store, const TLanguageState& State, const TMultilingualForm& Form,
                   const std::string& Value);
    // Fills the field from Store, which keeps everything; of two translations with one code the
    // last in document order wins.
    void Initialize(const XML::TElement* Store, const TMultilingualForm& Form);
};

// Checks, in document order, that every translation child of the given fields carries "Lang";
// the first one that does not makes the file invalid. Element-backed parts run it when they are
// made from a stored element, so that a damaged element is refused while its owner loads and
// never surfaces later from a getter.
void TestTranslations(const XML::TElement* Store, std::initializer_list<const TMultilingualForm*> Forms);

} // namespace PalvoroImpl
