/*
 * Converts a resource description to and from its XML tree. Read checks the root's name and
 * version, fills a new description through its setters and returns it marked unchanged; Write
 * builds a new tree in the same layout. Both walk the same content table, and the part table
 * supplies a reader and a writer per part, choosing field helpers by pasting the field's kind into
 * a function name. A wrong root or version, a missing language code or a bad file name raises a
 * parse error, while an unusable date is just read as unset. Reader and writer of a kind must
 * agree on nesting, or stored values would not be found again.
 */
#include "palvoro/resources/ResourceDescriptionIO.h"

#include <map>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "fileutils/FileName.h"
#include "palvoro/resources/ResourceDescription.h"
#include "xml/Attribute.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Element.h"

namespace Palvoro::ResourceDescriptionIO {

// Write puts this into each document, while CheckVersion accepts versions from its own list. A new
// value must be added there too, or documents written here could not be read back.
const char* const CurrentVersion = "1.03";

namespace {

using PalvoroImpl::AttributeOf;

// Never returns, so callers go on without an else or a return after it.
[[noreturn]] void ParseError(const std::string& Message)
{
    throw EParseError(PALVORO_EXCEPTION_INFO(Message, "ParseError"));
}

// Null stands for an absent child; the readers below turn that into an empty value instead of an
// error.
const XML::TElement* FirstChild(const XML::TElement* Parent, const std::string& Name)
{
    return Parent->HasElement(Name) ? Parent->GetElement(Name) : nullptr;
}

bool Has(const XML::TElement* Element, const std::string& Name)
{
    return Element->HasAttribute(Name);
}

std::string Line(const std::string& Text, bool OneLine)
{
    return OneLine ? RemoveLineBreaks(Text) : Text;
}

// Every child element of that name, in document order.
template <typename TVisit>
void ForEachChild(const XML::TElement* Parent, const std::string& Name, TVisit Visit)
{
    // Looks at direct children only; elements deeper down are not visited.
    const unsigned count = Parent->GetElementCount();
    for (unsigned i = 0; i < count; ++i) {
        const XML::TElement* child = Parent->GetElement(i);
        if (std::string(child->GetName()) == Name)
            Visit(child);
    }
}

// Value may be used only after a true result, which is why callers test the range behind && or ||
// in the same condition.
bool ReadInt(const XML::TElement* Element, const char* Name, int& Value)
{
    return TypeConversion::TryFromString<int>(AttributeOf(Element, Name), Value);
}

void CheckVersion(const XML::TElement* Root)
{
    if (!Has(Root, "Version"))
        ParseError("Root element is missing attribute \"Version\".");
    const std::string version = AttributeOf(Root, "Version");
    // Versions are compared as text, so "1.3" is refused although "1.03" is accepted.
    if (version != "1.00" && version != "1.01" && version != "1.02" && version != "1.03")
        ParseError("Wrong version (" + version + "), \"" + CurrentVersion + "\" expected.");
}

void CheckFileName(const std::string& Text)
{
    try {
        // The object is built only to see whether its constructor throws. Any standard exception
        // becomes a parse error that quotes the name.
        FileUtils::TFileName name(Text);
    } catch (const std::exception&) {
        ParseError("'" + Text + "' is not a valid file name.");
    }
}

void ReadURI(const XML::TElement* Root, TResourceDescription& Description)
{
    // The attribute holds the default text, stored under the empty code; child elements hold the
    // other languages.
    TMLString uri;
    if (Has(Root, "URI"))
        uri.SetText(RemoveLineBreaks(AttributeOf(Root, "URI")), std::string());
    ForEachChild(Root, "URI", [&](const XML::TElement* child) {
        if (!Has(child, "Lang"))
            ParseError("URI element is missing Lang attribute.");
        uri.SetText(RemoveLineBreaks(child->GetText()), AttributeOf(child, "Lang"));
    });
    // Set once at the end, so a document without any URI gives an empty text.
    Description.SetURI(uri);
}

// File names are kept as UTF-8: a conversion to the ANSI code page would turn letters outside it
// into "?" and store them so.
void ReadFile(const XML::TElement* Root, TResourceDescription& Description)
{
    if (Has(Root, "File")) {
        const std::string text = RemoveLineBreaks(AttributeOf(Root, "File"));
        // Checked before the name is built for SetFile, so that a bad one is reported as a parse
        // error.
        CheckFileName(text);
        Description.SetFile(FileUtils::TFileName(text), std::string());
    }
    // Children go through SetFile one by one: a second non-empty name for the same language
    // replaces the first.
    ForEachChild(Root, "File", [&](const XML::TElement* child) {
        if (!Has(child, "Lang"))
            ParseError("File element is missing Lang attribute.");
        const std::string text = RemoveLineBreaks(child->GetText());
        CheckFileName(text);
        Description.SetFile(FileUtils::TFileName(text), AttributeOf(child, "Lang"));
    });
}

void WriteURI(XML::TElement* Root, const TResourceDescription& Description)
{
    const TMLString uri = Description.GetURI();
    if (!uri.GetDefaultText().empty())
        Root->AddAttribute("URI", uri.GetDefaultText());
    // The default text went into the attribute above, so the entry under the empty code is skipped
    // to keep it from appearing twice.
    for (const auto& [lang, text] : uri.GetTexts()) {
        if (lang.empty())
            continue;
        XML::TElement* child = Root->AddElement("URI", text);
        child->AddAttribute("Lang", lang);
    }
}

void WriteFile(XML::TElement* Root, const TResourceDescription& Description)
{
    const FileUtils::TFileName defaultFile = Description.GetDefaultFile();
    if (!defaultFile.IsEmpty())
        Root->AddAttribute("File", defaultFile.GetFullName());
    // GetFiles lists a non-empty default file under the empty code, and that one is already in the
    // attribute.
    for (const auto& [lang, file] : Description.GetFiles()) {
        if (lang.empty())
            continue;
        XML::TElement* child = Root->AddElement("File", file.GetFullName());
        child->AddAttribute("Lang", lang);
    }
}

// The field readers and writers of each kind, for the part table.
TMLString ReadField_MLSTRING(const XML::TElement* Part, const std::string& Name, bool OneLine)
{
    return ReadTextML(Part, Name, OneLine);
}
TStringList ReadField_LIST(const XML::TElement* Part, const std::string& Name, bool OneLine)
{
    return ReadStringList(Part, Name, OneLine);
}
// The named date: the part has a child with the field's name, and the Date element sits inside
// that. Dates have no line-break mode, so the last argument is unused.
TDate ReadField_DATE(const XML::TElement* Part, const std::string& Name, bool)
{
    return ReadDate(Part, Name);
}
// The bare date: the Date element sits directly in the part, so the field's name does not appear
// in the document.
TDate ReadField_BAREDATE(const XML::TElement* Part, const std::string&, bool)
{
    return ReadDate(Part);
}
// Several Date elements directly in the part, again without the field's name; the DATELIST kind
// puts them inside a child of that name.
TDateList ReadField_DATEITEMS(const XML::TElement* Part, const std::string&, bool)
{
    return ReadDateList(Part);
}
TDateList ReadField_DATELIST(const XML::TElement* Part, const std::string& Name, bool)
{
    return ReadDateList(Part, Name);
}
TDateRange ReadField_RANGE(const XML::TElement* Part, const std::string& Name, bool)
{
    return ReadDateRange(Part, Name);
}
TDatePeriods ReadField_PERIODS(const XML::TElement* Part, const std::string& Name, bool)
{
    return ReadDatePeriods(Part, Name);
}

void WriteField_MLSTRING(XML::TElement* Part, const std::string& Name, const TMLString& Value)
{
    WriteTextML(Part, Name, Value);
}
void WriteField_LIST(XML::TElement* Part, const std::string& Name, const TStringList& Value)
{
    WriteStringList(Part, Name, Value);
}
void WriteField_DATE(XML::TElement* Part, const std::string& Name, const TDate& Value)
{
    WriteDate(Part, Name, Value);
}
// Leaves out the name just as the reader of this kind does; a wrapper here would hide the date
// from it.
void WriteField_BAREDATE(XML::TElement* Part, const std::string&, const TDate& Value)
{
    WriteDate(Part, Value);
}
void WriteField_DATEITEMS(XML::TElement* Part, const std::string&, const TDateList& Value)
{
    WriteDateList(Part, Value);
}
void WriteField_DATELIST(XML::TElement* Part, const std::string& Name, const TDateList& Value)
{
    WriteDateList(Part, Name, Value);
}
void WriteField_RANGE(XML::TElement* Part, const std::string& Name, const TDateRange& Value)
{
    WriteDateRange(Part, Name, Value);
}
void WriteField_PERIODS(XML::TElement* Part, const std::string& Name, const TDatePeriods& Value)
{
    WriteDatePeriods(Part, Name, Value);
}

// The tables pass these two names as their Reading argument, so the spelling here has to match
// theirs.
constexpr bool ONE_LINE = true;
constexpr bool MULTI_LINE = false;

} // namespace

// ---------------------------------------------------------------------------------------------
// Texts

TMLString ReadTextML(const XML::TElement* Element, bool OneLine)
{
    PALVORO_ASSERT(Element!=NULL);
    TMLString text;
    // The element's own text is the default text; TextML children add one language each.
    text.SetText(Line(Element->GetText(), OneLine), std::string());
    ForEachChild(Element, "TextML", [&](const XML::TElement* child) {
        if (!Has(child, "Lang"))
            ParseError("TextML element is missing Lang attribute.");
        text.SetText(Line(child->GetText(), OneLine), AttributeOf(child, "Lang"));
    });
    return text;
}

TMLString ReadTextML(const XML::TElement* Parent, const std::string& Name, bool OneLine)
{
    PALVORO_ASSERT(Parent!=NULL);
    const XML::TElement* element = FirstChild(Parent, Name);
    // An absent element and one without any text both give a text with nothing in it.
    return element ? ReadTextML(element, OneLine) : TMLString();
}

void WriteTextML(XML::TElement* Parent, const std::string& Name, const TMLString& Text)
{
    PALVORO_ASSERT(Parent!=NULL);
    // Leaves no empty element behind. List writing relies on this too, as items without text
    // vanish here.
    if (!Text.HasText())
        return;
    XML::TElement* element = Parent->AddElement(Name);
    if (!Text.GetDefaultText().empty())
        element->SetText(Text.GetDefaultText());
    for (const auto& [lang, text] : Text.GetTexts()) {
        if (lang.empty())
            continue;
        XML::TElement* child = element->AddElement("TextML");
        child->AddAttribute("Lang", lang);
        // A language with an empty text still gets its child and code, just no content.
        if (!text.empty())
            child->SetText(text);
    }
}

TStringList ReadStringList(const XML::TElement* Element, const std::string& ItemName, bool OneLine)
{
    PALVORO_ASSERT(Element!=NULL);
    TStringList list;
    ForEachChild(Element, ItemName, [&](const XML::TElement* child) {
        TMLString item = ReadTextML(child, OneLine);
        // Items without text are dropped, so the list can be shorter than the number of elements:
        // three items with one blank give two.
        if (item.HasText())
            list.Add(item);
    });
    return list;
}

TStringList ReadStringList(const XML::TElement* Parent, const std::string& ListName, const std::string& ItemName,
                           bool OneLine)
{
    PALVORO_ASSERT(Parent!=NULL);
    const XML::TElement* wrapper = FirstChild(Parent, ListName);
    // Without the wrapper element the list is empty; items lying directly under Parent are not
    // picked up.
    return wrapper ? ReadStringList(wrapper, ItemName, OneLine) : TStringList();
}

void WriteStringList(XML::TElement* Parent, const std::string& ItemName, const TStringList& List)
{
    PALVORO_ASSERT(Parent!=NULL);
    for (int i = 0; i < List.Count(); ++i)
        WriteTextML(Parent, ItemName, List.Get(i));
}

void WriteStringList(XML::TElement* Parent, const std::string& ListName, const std::string& ItemName,
                     const TStringList& List)
{
    PALVORO_ASSERT(Parent!=NULL);
    // Tested before AddElement, which would otherwise leave an empty wrapper for a list whose
    // items have no text.
    if (List.HasText())
        WriteStringList(Parent->AddElement(ListName), ItemName, List);
}

// ---------------------------------------------------------------------------------------------
// Dates

TDate ReadDate(const XML::TElement* Element)
{
    PALVORO_ASSERT(Element!=NULL);
    TDate result;
    // Accepts either the Date element itself, as list reading passes it, or an element that
    // contains one.
    const XML::TElement* date = std::string(Element->GetName()) == "Date" ? Element : FirstChild(Element, "Date");
    if (!date || !Has(date, "Year"))
        return result;
    int year = 0;
    // Without a readable year in range there is no date at all, whatever the other attributes say.
    if (!ReadInt(date, "Year", year) || year < Utils::TDate::GetMinYear() || year > Utils::TDate::GetMaxYear())
        return result;
    Utils::TDate calendar;
    calendar.SetYear(year);
    if (Has(date, "Month")) {
        int month = 0;
        // A bad month discards the whole date rather than falling back to the year: year 1990 with
        // month 13 reads as unset. A missing month is fine and leaves just 1990.
        if (!ReadInt(date, "Month", month) || month < 1 || month > 12)
            return result;
        calendar.SetMonth(month);
        // Looked at only inside the month branch, so a day without a month is ignored. A day that
        // does not fit, such as 31 in month 4, makes the whole date unset.
        if (Has(date, "Day")) {
            int day = 0;
            if (!ReadInt(date, "Day", day) || !Utils::TDate::IsLegalDate(year, month, day))
                return result;
            calendar.SetDay(day);
        }
    }
    // Stored only now, after the checks, so the early returns above hand back an unset date and
    // never a partial one.
    result.SetDate(calendar);
    int hours = 0;
    int minutes = 0;
    // A time needs a full date and both attributes. Unlike a bad day, a bad time costs only
    // itself: hours 24 with minutes 0 keeps the date and drops the time.
    if (calendar.HasDay() && Has(date, "Hours") && Has(date, "Minutes") && ReadInt(date, "Hours", hours) &&
        ReadInt(date, "Minutes", minutes) && hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59)
        result.SetTime(hours, minutes);
    return result;
}

TDate ReadDate(const XML::TElement* Parent, const std::string& Name)
{
    PALVORO_ASSERT(Parent!=NULL);
    const XML::TElement* element = FirstChild(Parent, Name);
    return element ? ReadDate(element) : TDate();
}

void WriteDate(XML::TElement* Parent, const TDate& Date)
{
    PALVORO_ASSERT(Parent!=NULL);
    if (!Date.IsSet())
        return;
    const Utils::TDate calendar = Date.GetDate();
    XML::TElement* element = Parent->AddElement("Date");
    element->AddAttribute("Year", TypeConversion::ToString<int>(calendar.GetYear()));
    if (calendar.HasMonth())
        element->AddAttribute("Month", TypeConversion::ToString<int>(calendar.GetMonth()));
    // Ends here for a year or a year and month, since the reader takes a time only together with a
    // day.
    if (!calendar.HasDay())
        return;
    element->AddAttribute("Day", TypeConversion::ToString<int>(calendar.GetDay()));
    // Hours of -1 mean that no time is set. Hours and minutes are written as a pair because the
    // reader needs both.
    if (Date.GetHours() != -1) {
        element->AddAttribute("Hours", TypeConversion::ToString<int>(Date.GetHours()));
        element->AddAttribute("Minutes", TypeConversion::ToString<int>(Date.GetMinutes()));
    }
}

void WriteDate(XML::TElement* Parent, const std::string& Name, const TDate& Date)
{
    PALVORO_ASSERT(Parent!=NULL);
    // Checked here as well as in the inner call, because the named element is created before that
    // call runs.
    if (Date.IsSet())
        WriteDate(Parent->AddElement(Name), Date);
}

TDateList ReadDateList(const XML::TElement* Element)
{
    PALVORO_ASSERT(Element!=NULL);
    TDateList list;
    ForEachChild(Element, "Date", [&](const XML::TElement* child) {
        TDate date = ReadDate(child);
        // Unusable dates are skipped, so one bad entry does not spoil the rest of the list.
        if (date.IsSet())
            list.Add(date);
    });
    return list;
}

TDateList ReadDateList(const XML::TElement* Parent, const std::string& Name)
{
    PALVORO_ASSERT(Parent!=NULL);
    const XML::TElement* element = FirstChild(Parent, Name);
    return element ? ReadDateList(element) : TDateList();
}

void WriteDateList(XML::TElement* Parent, const TDateList& List)
{
    PALVORO_ASSERT(Parent!=NULL);
    // Unset dates add nothing, since WriteDate returns before creating an element.
    for (int i = 0; i < List.Count(); ++i)
        WriteDate(Parent, List.Get(i));
}

void WriteDateList(XML::TElement* Parent, const std::string& Name, const TDateList& List)
{
    PALVORO_ASSERT(Parent!=NULL);
    if (List.HasContent())
        WriteDateList(Parent->AddElement(Name), List);
}

// The end is read also without a start: the writer stores end-only ranges, which would
// otherwise be lost on the next read.
TDateRange ReadDateRange(const XML::TElement* Element)
{
    PALVORO_ASSERT(Element!=NULL);
    TDateRange range;
    // Takes the DateRange element itself, as period reading passes it, or an element that contains
    // one.
    const XML::TElement* element =
        std::string(Element->GetName()) == "DateRange" ? Element : FirstChild(Element, "DateRange");
    if (!element)
        return range;
    // Each end is read on its own; a missing or unusable one stays unset without affecting the
    // other.
    range.SetStartDate(ReadDate(element, "StartDate"));
    range.SetEndDate(ReadDate(element, "EndDate"));
    return range;
}

TDateRange ReadDateRange(const XML::TElement* Parent, const std::string& Name)
{
    PALVORO_ASSERT(Parent!=NULL);
    const XML::TElement* element = FirstChild(Parent, Name);
    return element ? ReadDateRange(element) : TDateRange();
}

void WriteDateRange(XML::TElement* Parent, const TDateRange& Range)
{
    PALVORO_ASSERT(Parent!=NULL);
    if (!Range.HasContent())
        return;
    XML::TElement* element = Parent->AddElement("DateRange");
    // An unset end adds no element, so a range with only an end date holds just EndDate.
    WriteDate(element, "StartDate", Range.GetStartDate());
    WriteDate(element, "EndDate", Range.GetEndDate());
}

void WriteDateRange(XML::TElement* Parent, const std::string& Name, const TDateRange& Range)
{
    PALVORO_ASSERT(Parent!=NULL);
    // The check comes before the named element is added, so that an empty range leaves no trace.
    if (Range.HasContent())
        WriteDateRange(Parent->AddElement(Name), Range);
}

TDatePeriods ReadDatePeriods(const XML::TElement* Parent, const std::string& Name)
{
    PALVORO_ASSERT(Parent!=NULL);
    TDatePeriods periods;
    const XML::TElement* element = FirstChild(Parent, Name);
    if (!element)
        return periods;
    ForEachChild(element, "DateRange", [&](const XML::TElement* child) {
        TDateRange range = ReadDateRange(child);
        // A DateRange with neither end usable is dropped instead of being kept as an empty period.
        if (range.HasContent())
            periods.Add(range);
    });
    return periods;
}

void WriteDatePeriods(XML::TElement* Parent, const std::string& Name, const TDatePeriods& Periods)
{
    PALVORO_ASSERT(Parent!=NULL);
    if (!Periods.HasContent())
        return;
    XML::TElement* element = Parent->AddElement(Name);
    // Each period becomes a DateRange directly under the named element, where ReadDatePeriods
    // looks for them.
    for (int i = 0; i < Periods.Count(); ++i)
        WriteDateRange(element, Periods.Get(i));
}

// ---------------------------------------------------------------------------------------------
// Parts

#define PALVORO_RESDESC_PART(Class, Element)                      \
    Class Read##Element(const XML::TElement* Root)                \
    {                                                             \
        PALVORO_ASSERT(Root!=NULL);                               \
        Class part;                                               \
        const XML::TElement* element = FirstChild(Root, #Element);\
        if (!element)                                             \
            return part;
// The field's name serves both as the setter's suffix and as the XML element name, so renaming a
// field in the table also changes the document format.
#define PALVORO_RESDESC_FIELD(Class, Name, Kind, Reading) \
        part.Set##Name(ReadField_##Kind(element, #Name, Reading));
// Closes the function that the part macro opened. An absent element has already returned an empty
// part there.
#define PALVORO_RESDESC_END(Class) \
        return part;               \
    }
#include "palvoro/resources/ResDescParts.def"
#undef PALVORO_RESDESC_PART
#undef PALVORO_RESDESC_FIELD
#undef PALVORO_RESDESC_END

// The writer skips a part without content entirely, and its reader turns the absent element back
// into an empty part.
#define PALVORO_RESDESC_PART(Class, Element)                     \
    void Write##Element(XML::TElement* Root, const Class& Part)  \
    {                                                            \
        PALVORO_ASSERT(Root!=NULL);                              \
        if (!Part.HasContent())                                  \
            return;                                              \
        XML::TElement* element = Root->AddElement(#Element);
// The kind picks the helper that matches the reader's nesting; the reading mode is not needed, as
// texts are written as stored.
#define PALVORO_RESDESC_FIELD(Class, Name, Kind, Reading) WriteField_##Kind(element, #Name, Part.Get##Name());
#define PALVORO_RESDESC_END(Class) }
#include "palvoro/resources/ResDescParts.def"
#undef PALVORO_RESDESC_PART
#undef PALVORO_RESDESC_FIELD
#undef PALVORO_RESDESC_END

// ---------------------------------------------------------------------------------------------
// The document

std::unique_ptr<TResourceDescription> Read(const XML::TElement* Root)
{
    PALVORO_ASSERT(Root!=NULL);
    if (std::string(Root->GetName()) != "ResourceDescription")
        ParseError("Root element!=\"ResourceDescription\".");
    // Runs before anything else is read, so an unsupported document fails without a description
    // being built.
    CheckVersion(Root);
    // Has no owner, so the setters below notify nobody. They do set its changed flag, which is why
    // it is cleared at the end.
    auto description = std::make_unique<TResourceDescription>();
    if (Has(Root, "ID"))
        description->SetID(RemoveLineBreaks(AttributeOf(Root, "ID")));
    // Only the exact value "FILE" makes a file resource; a missing or different type means a URI.
    description->SetIsFile(Has(Root, "ResourceType") && AttributeOf(Root, "ResourceType") == "FILE");
    // Just one of the two is read: a URI in a file resource's document is ignored, and the other
    // way round.
    if (description->IsFile())
        ReadFile(Root, *description);
    else
        ReadURI(Root, *description);
// Pastes the content field's name into the reader's name, so it has to equal the part's element
// name in the part table.
#define PALVORO_RESDESC_PART_READ(Field, Class) description->Set##Field(Read##Field(Root));
#define PALVORO_RESDESC_LIST_READ(Field, Item, Reading) \
    description->Set##Field(ReadStringList(Root, #Field, #Item, Reading));
#define PALVORO_RESDESC_TEXT_READ(Field, Reading) description->Set##Field(ReadTextML(Root, #Field, Reading));
    PALVORO_RESDESC_CONTENT(PALVORO_RESDESC_PART_READ, PALVORO_RESDESC_LIST_READ, PALVORO_RESDESC_TEXT_READ)
#undef PALVORO_RESDESC_PART_READ
#undef PALVORO_RESDESC_LIST_READ
#undef PALVORO_RESDESC_TEXT_READ
    description->ClearModified();
    return description;
}

std::unique_ptr<XML::TElement> Write(const TResourceDescription& Description)
{
    // The caller owns the returned tree; the description keeps no link to it.
    auto root = std::make_unique<XML::TElement>("ResourceDescription");
    root->AddAttribute("Version", CurrentVersion);
    if (!Description.GetID().empty())
        root->AddAttribute("ID", Description.GetID());
    // Mirrors Read: only the location of the current kind is written. A URI left in a description
    // that is now a file does not reach the document.
    if (Description.IsFile()) {
        root->AddAttribute("ResourceType", "FILE");
        WriteFile(root.get(), Description);
    } else {
        WriteURI(root.get(), Description);
    }
    XML::TElement* r = root.get();
#define PALVORO_RESDESC_PART_WRITE(Field, Class) Write##Field(r, Description.Get##Field());
#define PALVORO_RESDESC_LIST_WRITE(Field, Item, Reading) WriteStringList(r, #Field, #Item, Description.Get##Field());
#define PALVORO_RESDESC_TEXT_WRITE(Field, Reading) WriteTextML(r, #Field, Description.Get##Field());
    // Expands in table order, which fixes the order of the elements; Read finds them by name and
    // does not depend on it.
    PALVORO_RESDESC_CONTENT(PALVORO_RESDESC_PART_WRITE, PALVORO_RESDESC_LIST_WRITE, PALVORO_RESDESC_TEXT_WRITE)
#undef PALVORO_RESDESC_PART_WRITE
#undef PALVORO_RESDESC_LIST_WRITE
#undef PALVORO_RESDESC_TEXT_WRITE
    return root;
}

} // namespace Palvoro::ResourceDescriptionIO
