#pragma once
// The time-span list. Unlike the record lists it holds plain records, no item elements: the
// element it was read from is kept whole and given back as it was until the first change, and
// only then is a list element built from the records. Copies copy records, not XML.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Date.h"
#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TTimeSpansImpl {
public:
    struct TTimeSpan {
        Utils::TDate StartDate;
        Utils::TDate EndDate;
        std::string CycleDefault;
        // By code, written in ascending code order.
        std::map<std::string, std::string> Cycle;
    };

    // Free-standing and empty: default language, no code, fallback on.
    TTimeSpansImpl();
    // Empty, for Owner (not null).
    explicit TTimeSpansImpl(TLinkManager* Owner);
    // Read from a "TimeSpans" element, which the list keeps. The owner hears nothing of it.
    TTimeSpansImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
    // Free-standing, reading in the language Other has now.
    TTimeSpansImpl(const TTimeSpansImpl& Other);
    // Spans and language state copied in, the owner stays; a change is reported also for an
    // equal list, none for self-assignment.
    TTimeSpansImpl& operator=(const TTimeSpansImpl& Other);
    ~TTimeSpansImpl();

    bool HasContent() const;
    int Count() const;
    Utils::TDate GetStart(int Index) const;
    Utils::TDate GetEnd(int Index) const;
    std::string GetCycle(int Index) const;
    // The element read, until the first change; afterwards one built from the spans. Owned by the
    // list; null for a new or changed list without spans.
    const XML::TElement* GetElement() const;

private:
    void Load();
    void ReadSpan(XML::TElement* Item);
    const TTimeSpan& Span(int Index, const char* Function) const;
    void UpdateLanguage() const;
    void Changed();
    void BuildElement() const;

    TLinkManager* MOwner = nullptr;
    mutable std::unique_ptr<XML::TElement> MElement;
    std::vector<TTimeSpan> MItems;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
