/*
 * Writes a study's external resources and their descriptions as single text lines, by two separate
 * routes over the same container. PrintExternalResources numbers the group and resource
 * definitions first, walks the tree in terms of those numbers and prints the descriptions last, so
 * def=K means the same definition throughout. PrintResDescItems reads the same descriptions
 * through the item edits instead. Both routes hand their values to TFieldPrinter, whose overloads
 * choose the text form by the value's type and tell the caller whether a line came out.
 */
#include "study-dump/ResourcesDump.h"

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/TypeConversion.h"
#include "dump-text/DumpText.h"
#include "palvoro/container/Study.h"
#include "itemedits/ResDescItemEdits.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/ResourceDescriptionIO.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "xml/Element.h"

namespace StudyDump {

std::string ElementText(const XML::TElement* Element)
{
    if (!Element)
        return "(none)";
    std::ostringstream text;
    Element->Write(text, std::string(), true, false);
    std::string line = text.str();
    // Break characters are replaced one for one, none removed: a CR LF pair inside a kept text
    // comes out as two blanks.
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line;
}

namespace {

using namespace Palvoro;
using TypeConversion::ToString;

// The dumps' quoted form, with the carriage returns of CR LF line breaks left out: a resource
// text's lines print as \n alone.
std::string Quote(const std::string& Text)
{
    std::string text = Text;
    // The carriage returns have to go before the quoting, which would otherwise turn them into
    // escapes.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return DumpText::Quote(text);
}

// Pads to two digits: 7 gives "07", 12 gives "12". Expects a value of zero or more.
std::string Two(int Value)
{
    return (Value < 10 ? "0" : "") + ToString(Value);
}

// Builds the text from the year down and adds a part only where the date has it: a bare year gives
// "2004", a full date with a time gives "2004-03-01 09:05".
std::string DateText(const Palvoro::TDate& Date)
{
    if (!Date.IsSet())
        return ".";
    const Utils::TDate date = Date.GetDate();
    std::string text = ToString(date.GetYear());
    if (date.HasMonth())
        text += "-" + Two(date.GetMonth());
    if (date.HasDay())
        text += "-" + Two(date.GetDay());
    // Hours of -1 mark a date without a time of day. Midnight is 0 and is therefore still printed,
    // as "00:00".
    if (Date.GetHours() != -1)
        text += " " + Two(Date.GetHours()) + ":" + Two(Date.GetMinutes());
    return text;
}

std::string RangeText(const TDateRange& Range)
{
    // An unset end gives an empty string here, not the "." of DateText, which would run into the
    // separator: a range open at its start reads "..2004" and not "...2004".
    const auto end = [](const Palvoro::TDate& Date) { return Date.IsSet() ? DateText(Date) : std::string(); };
    return end(Range.GetStartDate()) + ".." + end(Range.GetEndDate());
}

// One line per value with content, "[i]" after the name for list items.
class TFieldPrinter {
public:
    // The stream is kept by reference and must outlive the printer. The prefix is a copy and has
    // to end in a blank, because Line puts the field name directly after it.
    TFieldPrinter(std::ostream& Out, std::string Prefix) : MOut(Out), MPrefix(std::move(Prefix)) {}

    // Each print tells whether it printed a line.
    bool Print(const std::string& Name, const TMLString& Value)
    {
        // Line runs only when there is text, so the result of the whole condition is also the
        // answer whether a line was printed.
        return Value.HasText() && Line(Name, Quote(Value.GetText()));
    }
    // The printed index is the item's place in the list, with blank items counted: texts at places
    // 0 and 2 print as [0] and [2]. One printed item is enough for a result of true.
    bool Print(const std::string& Name, const TStringList& Value)
    {
        bool printed = false;
        for (int i = 0; i < Value.Count(); ++i)
            if (Value.Get(i).HasText())
                printed = Line(Name + "[" + ToString(i) + "]", Quote(Value.Get(i).GetText()));
        return printed;
    }
    bool Print(const std::string& Name, const Palvoro::TDate& Value)
    {
        return Value.IsSet() && Line(Name, DateText(Value));
    }
    bool Print(const std::string& Name, const TDateList& Value)
    {
        bool printed = false;
        for (int i = 0; i < Value.Count(); ++i)
            if (Value.Get(i).IsSet())
                printed = Line(Name + "[" + ToString(i) + "]", DateText(Value.Get(i)));
        return printed;
    }
    bool Print(const std::string& Name, const TDateRange& Value)
    {
        return Value.HasContent() && Line(Name, RangeText(Value));
    }
    bool Print(const std::string& Name, const TDatePeriods& Value)
    {
        bool printed = false;
        for (int i = 0; i < Value.Count(); ++i)
            if (Value.Get(i).HasContent())
                printed = Line(Name + "[" + ToString(i) + "]", RangeText(Value.Get(i)));
        return printed;
    }
    // The bare hyphen cannot be mistaken for a text that is a hyphen, since texts are printed in
    // quotes.
    void Empty(const std::string& Name) { Line(Name, "-"); }

private:
    // Returns true in every case, so that the overloads can end a condition with it or assign it
    // directly.
    bool Line(const std::string& Name, const std::string& Value)
    {
        MOut << MPrefix << Name << " " << Value << "\n";
        return true;
    }

    std::ostream& MOut;
    std::string MPrefix;
};

// With these three macros the included table expands to one PrintPart overload per part class. The
// element's name plus "/" becomes the front of each field name, as in Rights/Descriptor.
#define PALVORO_RESDESC_PART(Class, Element) \
    void PrintPart(TFieldPrinter& Printer, const Class& Part) \
    {                                                         \
        const std::string part = #Element "/";
// Name serves twice, as the printed text and as the end of the getter's name, so a table entry
// must match a getter of the part. The getter's return type selects the Print overload; Kind and
// Reading are not used here.
#define PALVORO_RESDESC_FIELD(Class, Name, Kind, Reading) Printer.Print(part + #Name, Part.Get##Name());
#define PALVORO_RESDESC_END(Class) }
#include "palvoro/resources/ResDescParts.def"
#undef PALVORO_RESDESC_PART
#undef PALVORO_RESDESC_FIELD
#undef PALVORO_RESDESC_END

void PrintDescription(int Index, const TResourceDescription& Description, bool Elements, std::ostream& Out)
{
    const std::string prefix = "resdesc def=" + ToString(Index) + " ";
    Out << prefix << "id=" << Quote(Description.GetID()) << " kind=" << (Description.IsFile() ? "file" : "uri") << "\n";
    if (Description.IsFile()) {
        for (const auto& [lang, file] : Description.GetFiles())
            Out << prefix << "file lang=" << (lang.empty() ? "." : lang) << " " << Quote(file.GetFullName()) << "\n";
    } else {
        for (const auto& [lang, uri] : Description.GetURI().GetTexts())
            Out << prefix << "uri lang=" << (lang.empty() ? "." : lang) << " " << Quote(uri) << "\n";
    }
    TFieldPrinter printer(Out, prefix);
#define PALVORO_RESDESC_PART_PRINT(Field, Class) PrintPart(printer, Description.Get##Field());
#define PALVORO_RESDESC_VALUE_PRINT(Field, ...) printer.Print(#Field, Description.Get##Field());
    // The content macro takes the two macros above as arguments and sets the order of the lines.
    // They rely on the local names printer and Description, and the "..." of the value macro
    // swallows further arguments.
    PALVORO_RESDESC_CONTENT(PALVORO_RESDESC_PART_PRINT, PALVORO_RESDESC_VALUE_PRINT, PALVORO_RESDESC_VALUE_PRINT)
#undef PALVORO_RESDESC_PART_PRINT
#undef PALVORO_RESDESC_VALUE_PRINT
    if (Elements) {
        // The written element belongs to a temporary that lives until the end of this statement,
        // so its raw pointer must not be kept for later.
        Out << prefix << "element " << ElementText(ResourceDescriptionIO::Write(Description).get()) << "\n";
    }
}

// TBase is the class that fits the edit's kind. The cast to a reference throws std::bad_cast when
// the two do not match, and the type Get returns selects the Print overload.
template <typename TBase>
bool PrintItem(TFieldPrinter& Printer, const std::string& ID, const ResDescTemplates::TItemEdit& Edit,
               const TResourceDescriptionPointer& Description)
{
    return Printer.Print(ID, dynamic_cast<const TBase&>(Edit).Get(Description));
}

} // namespace

void PrintResDescItems(TStudy& Study, std::ostream& Out)
{
    const auto manager = ResDescTemplates::CreateItemEditManager();
    // Fetched once and used for both parts, so the rditem lines of each description follow the
    // order of the rdbinding lines.
    const std::vector<std::string> ids = manager->GetIDs();
    for (const std::string& id : ids) {
        const auto edit = manager->Get(id);
        Out << "rdbinding " << id << " kind=" << edit->GetKind() << " form=" << edit->GetValueForm()
            << " single-line=" << (edit->IsSingleLine() ? 1 : 0) << "\n";
    }
    PalvoroImpl::TExternalResourcesImpl& resources = *Study.GetExternalResources().GetImpl();
    for (int k = 0; k < resources.ExtResDefCount(); ++k) {
        const TResourceDescriptionPointer description = resources.GetExtResDef(k)->GetResourceDescription();
        TFieldPrinter printer(Out, "rditem def=" + ToString(k) + " ");
        for (const std::string& id : ids) {
            const auto edit = manager->Get(id);
            using namespace ResDescTemplates;
            // Stays false for a kind without a case below, so such a binding still gets its "-"
            // line.
            bool printed = false;
            switch (edit->GetKind()) {
            case 0: printed = PrintItem<TSingleLineEdit>(printer, id, *edit, description); break;
            case 1: printed = PrintItem<TMultiLineEdit>(printer, id, *edit, description); break;
            case 2: printed = PrintItem<TSingleLineListEdit>(printer, id, *edit, description); break;
            case 3: printed = PrintItem<TMultiLineListEdit>(printer, id, *edit, description); break;
            case 4: printed = PrintItem<TDateEdit>(printer, id, *edit, description); break;
            case 5: printed = PrintItem<TDateListEdit>(printer, id, *edit, description); break;
            case 6: printed = PrintItem<TDateRangeEdit>(printer, id, *edit, description); break;
            case 7: printed = PrintItem<TDatePeriodsEdit>(printer, id, *edit, description); break;
            }
            if (!printed)
                printer.Empty(id);
        }
    }
}

void PrintExternalResources(TStudy& Study, bool Elements, std::ostream& Out)
{
    PalvoroImpl::TExternalResourcesImpl& resources = *Study.GetExternalResources().GetImpl();
    // Group and resource definitions share this map, keyed by address, though each kind is
    // numbered from 0. It must be complete before the walk, because at() throws for a definition
    // that is not in it.
    std::map<const void*, int> index;
    for (int k = 0; k < resources.ExtResGroupDefCount(); ++k) {
        const TExtResGroupDef* def = resources.GetExtResGroupDef(k);
        index[def] = k;
        Out << "extres groupdef=" << k << " label=" << Quote(def->GetLabel()) << " text=" << Quote(def->GetText())
            << " uses=" << def->GetUsageCount() << "\n";
    }
    for (int k = 0; k < resources.ExtResDefCount(); ++k) {
        const TExtResDef* def = resources.GetExtResDef(k);
        index[def] = k;
        Out << "extres def=" << k << " label=" << Quote(def->GetLabel()) << " res-id=" << def->GetImpl()->GetResID()
            << " file-id=" << def->GetImpl()->GetFileID() << " uses=" << def->GetUsageCount() << "\n";
    }
    // The pane's walk: resources before groups at every level; a group met again on its own
    // path is not entered twice.
    std::set<const TExtResGroupDef*> path;
    // A std::function, since the lambda has to call itself. n runs on from the first loop into the
    // second: two resources and a group under path 3 become 3.0, 3.1 and 3.2.
    std::function<void(const std::string&, TExtResGroupDef*)> walk = [&](const std::string& Path,
                                                                         TExtResGroupDef* Def) {
        int n = 0;
        for (int i = 0; i < Def->ExtResCount(); ++i, ++n)
            Out << "extres node path=" << Path << "." << n << " def=" << index.at(Def->GetExtRes(i).GetDef()) << "\n";
        for (int i = 0; i < Def->ExtResGroupCount(); ++i, ++n) {
            TExtResGroupDef* nested = Def->GetExtResGroup(i).GetDef();
            const std::string here = Path + "." + ToString(n);
            Out << "extres node path=" << here << " group=" << index.at(nested) << "\n";
            // The node line is printed either way; only the descent depends on the insert. This
            // ends the recursion when groups contain each other, and the erase afterwards lets the
            // same group be entered again on another branch.
            if (path.insert(nested).second) {
                walk(here, nested);
                path.erase(nested);
            }
        }
    };
    int n = 0;
    for (int i = 0; i < resources.ExtResCount(); ++i, ++n)
        Out << "extres node path=" << n << " def=" << index.at(resources.GetExtRes(i).GetDef()) << "\n";
    for (int i = 0; i < resources.ExtResGroupCount(); ++i, ++n) {
        TExtResGroupDef* group = resources.GetExtResGroup(i).GetDef();
        Out << "extres node path=" << n << " group=" << index.at(group) << "\n";
        // The top-level group joins the path before its walk, so that a use of it further down is
        // listed but not entered.
        path.insert(group);
        walk(ToString(n), group);
        path.erase(group);
    }
    for (int k = 0; k < resources.ExtResDefCount(); ++k)
        PrintDescription(k, *resources.GetExtResDef(k)->GetResourceDescription(), Elements, Out);
}

} // namespace StudyDump
