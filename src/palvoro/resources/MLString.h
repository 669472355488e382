#pragma once
// The multilingual texts of resource descriptions: a default-language text and one text per
// language code (codes compared byte for byte), and ordered lists of such texts. Both copy deeply.
#include <map>
#include <memory>
#include <string>

namespace PalvoroImpl {
class TMLObject;
class TMLStringImpl;
class TStringListImpl;
}

namespace Palvoro {

class TMLString {
public:
    TMLString();
    TMLString(const TMLString& Other);
    TMLString& operator=(const TMLString& Other);
    ~TMLString();

    // The text of the language this value was last handed out in.
    void SetText(const std::string& Text);
    // The text of one language; the empty code is the default language.
    void SetText(const std::string& Text, const std::string& LangCode);
    // True when there is a default text or any language entry, even an empty one.
    bool HasText() const;
    std::string GetText() const;
    std::string GetDefaultText() const;
    // Every text by code, the default text under the empty code when it is not empty.
    std::map<std::string, std::string> GetTexts() const;

    PalvoroImpl::TMLStringImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TMLStringImpl> MImpl;
};

class TStringList {
public:
    TStringList();
    TStringList(const TStringList& Other);
    TStringList& operator=(const TStringList& Other);
    ~TStringList();

    // A new item holding Text in the list's language.
    void Add(const std::string& Text);
    void Add(const TMLString& Text);
    bool HasText() const;
    int Count() const;
    // A copy of the item, in the list's language.
    TMLString Get(int Index) const;

    PalvoroImpl::TStringListImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TStringListImpl> MImpl;
};

} // namespace Palvoro
