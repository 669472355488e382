#pragma once
// The "ResourceDescription" document a resource description is stored as (version "1.03"),
// with its readers and writers. A faulty document raises EParseError and gives no description;
// missing content reads as empty, unknown content is ignored, a bad date reads as unset.
#include <memory>
#include <string>

#include "core/Exceptions.h"
#include "palvoro/resources/ResDescParts.h"

namespace XML {
class TElement;
}

namespace Palvoro {

class TResourceDescription;

namespace ResourceDescriptionIO {

PALVORO_DECLARE_EXCEPTION(EParseError);

extern const char* const CurrentVersion;

// A new description of no definition, not marked modified.
std::unique_ptr<TResourceDescription> Read(const XML::TElement* Root);
// A new "ResourceDescription" element.
std::unique_ptr<XML::TElement> Write(const TResourceDescription& Description);

// The value encodings, for the parts and for tests. OneLine turns every line feed into a blank
// and drops carriage returns.
TMLString ReadTextML(const XML::TElement* Element, bool OneLine);
TMLString ReadTextML(const XML::TElement* Parent, const std::string& Name, bool OneLine);
void WriteTextML(XML::TElement* Parent, const std::string& Name, const TMLString& Text);
TStringList ReadStringList(const XML::TElement* Element, const std::string& ItemName, bool OneLine);
TStringList ReadStringList(const XML::TElement* Parent, const std::string& ListName, const std::string& ItemName,
                           bool OneLine);
void WriteStringList(XML::TElement* Parent, const std::string& ItemName, const TStringList& List);
void WriteStringList(XML::TElement* Parent, const std::string& ListName, const std::string& ItemName,
                     const TStringList& List);
TDate ReadDate(const XML::TElement* Element);
TDate ReadDate(const XML::TElement* Parent, const std::string& Name);
void WriteDate(XML::TElement* Parent, const TDate& Date);
void WriteDate(XML::TElement* Parent, const std::string& Name, const TDate& Date);
TDateList ReadDateList(const XML::TElement* Element);
TDateList ReadDateList(const XML::TElement* Parent, const std::string& Name);
void WriteDateList(XML::TElement* Parent, const TDateList& List);
void WriteDateList(XML::TElement* Parent, const std::string& Name, const TDateList& List);
TDateRange ReadDateRange(const XML::TElement* Element);
TDateRange ReadDateRange(const XML::TElement* Parent, const std::string& Name);
void WriteDateRange(XML::TElement* Parent, const TDateRange& Range);
void WriteDateRange(XML::TElement* Parent, const std::string& Name, const TDateRange& Range);
TDatePeriods ReadDatePeriods(const XML::TElement* Parent, const std::string& Name);
void WriteDatePeriods(XML::TElement* Parent, const std::string& Name, const TDatePeriods& Periods);

// One reader and one writer per part, named after its element (ReadTitles, WriteTitles, …). A
// reader takes the root and gives an empty part when the root has no such child; a writer adds
// the part's element only when the part has content.
#define PALVORO_RESDESC_PART(Class, Element)                \
    Class Read##Element(const XML::TElement* Root);         \
    void Write##Element(XML::TElement* Root, const Class& Part);
#define PALVORO_RESDESC_FIELD(Class, Name, Kind, Reading)
#define PALVORO_RESDESC_END(Class)
#include "palvoro/resources/ResDescParts.def"
#undef PALVORO_RESDESC_PART
#undef PALVORO_RESDESC_FIELD
#undef PALVORO_RESDESC_END

} // namespace ResourceDescriptionIO
} // namespace Palvoro
