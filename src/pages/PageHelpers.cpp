/*
 * Writes the small HTML pieces that pages are put together from and turns model codes into display
 * text. The Write functions append to the caller's stream, with the larger blocks built from the
 * heading and value lines. Escaping is split: labels are escaped here, while values are written as
 * given and must already be HTML. Functions that turn a code into text look it up in a table by
 * position and check the range first.
 */
#include "pages/PageHelpers.h"

#include <iterator>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "palvoro/extinfo/MissingValues.h"
#include "templates/ResDescTemplateItemsDesc.h"
#include "templates/TemplateItemsDesc.h"
#include "translation/CommonKeys.h"
#include "translation/ItemDescKeys.h"
#include "translation/ProgramKeys.h"
#include "translation/LanguageLoader.h"

namespace Pages {

namespace Common = Translation::Keys::Common;

TLabelDBs ProgramLabelDBs()
{
    // The order must follow the members of TLabelDBs. All three have the same type, so a swap
    // would compile and fetch labels from the wrong database.
    return {Translation::GetLangDB(), Translation::GetCommonLangDB(), Translation::GetItemDescLangDB()};
}

// Goes into a double-quoted attribute unescaped, so the list must not contain a double quote.
std::string GetHTMLFontFace() { return "Arial Unicode MS, VERDANA, ARIAL, HELVETICA"; }

// Leaves the font element open; each call needs a matching WriteFrameClosing after the content.
void WriteFrameOpening(std::ostream& Out) { Out << "<font face=\"" << GetHTMLFontFace() << "\" size=-2>\n"; }

void WriteFrameClosing(std::ostream& Out) { Out << "</font>\n"; }

void WriteHeadingLine(std::ostream& Out, const std::string& Label) { Out << "<h5>" << Label << "</h5>\n"; }

void WriteValueLine(std::ostream& Out, const std::string& Value) { Out << Value << "<br/>\n"; }

std::string LabelHTML(Translation::LangDB::TLanguageDB& DB, const Translation::Keys::TKey& Key)
{
    return TextToHTMLUTF8(DB.GetUnicodeString(Key));
}

// Value goes out unescaped, so callers can pass markup but have to escape plain text themselves.
void WriteFieldBlock(std::ostream& Out, const TLabelDBs& DBs, const Translation::Keys::TKey& Key,
                     const std::string& Value)
{
    WriteHeadingLine(Out, LabelHTML(DBs.Program, Key));
    WriteValueLine(Out, Value);
}

void WriteSectionHeading(std::ostream& Out, const TLabelDBs& DBs, const Translation::Keys::TKey& Key)
{
    Out << "<h3>" << LabelHTML(DBs.Common, Key) << "</h3>\n";
}

std::string AttributeToHTML(const std::string& Target)
{
    std::string result;
    // Works through the text once, so an ampersand it adds is never escaped again: a&b"c becomes
    // a&amp;b&quot;c. Bytes of multi-byte UTF-8 characters match none of the cases and pass
    // through unchanged.
    for (const char c : WellFormedUTF8(Target)) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '"': result += "&quot;"; break;
        case '<': result += "&lt;"; break;
        case '\n': result += "&#10;"; break;
        case '\r': result += "&#13;"; break;
        default: result.push_back(c);
        }
    }
    return result;
}

std::string BoolToHTML(bool Value, const TLabelDBs& DBs)
{
    return LabelHTML(DBs.Program, Value ? Translation::Keys::Program::BV_YES : Translation::Keys::Program::BV_NO);
}

std::string ValueToString(double Value)
{
    // The missing value is a special number, so it must be tested for before the conversion would
    // print it as an ordinary one.
    return Palvoro::IsSysMissing(Value) ? std::string("*") : TypeConversion::DoubleToString(Value);
}

std::string VarGroupTypeToString(int Type, const TLabelDBs& DBs)
{
    // Taken from the table itself, so the check follows when the table grows.
    const int count = static_cast<int>(std::size(Translation::Keys::ItemDesc::VarGroupTypes));
    PALVORO_INVARIANT(Type >= 0 && Type < count, "Unknown variable group type.", "VarGroupTypeToString");
    return DBs.ItemDesc.GetUnicodeString(Translation::Keys::ItemDesc::VarGroupTypes[Type]);
}

std::string VarTypeToString(int Type, const TLabelDBs& DBs)
{
    // The position is the type number: 2 gives the dynamic string text. A new entry also needs the
    // bound in the check below raised.
    static const Translation::Keys::TKey* const keys[] = {&Common::VAR_TYPE_NUMERIC, &Common::VAR_TYPE_FIXED_STRING,
                                                          &Common::VAR_TYPE_DYNAMIC_STRING, &Common::VAR_TYPE_ISO_DATE};
    PALVORO_INVARIANT(Type >= 0 && Type < 4, "Unknown variable type.", "VarTypeToString");
    return DBs.Common.GetUnicodeString(*keys[Type]);
}

std::string MeasureToString(int Measure, const TLabelDBs& DBs)
{
    static const Translation::Keys::TKey* const keys[] = {&Common::MEASURE_TYPE_UNDEFINED, &Common::MEASURE_TYPE_NOMINAL,
                                                          &Common::MEASURE_TYPE_ORDINAL, &Common::MEASURE_TYPE_SCALE};
    PALVORO_INVARIANT(Measure >= 0 && Measure < 4, "Unknown measure type.", "MeasureToString");
    return DBs.Common.GetUnicodeString(*keys[Measure]);
}

std::string MissingTypeToText(int Type)
{
    // Types 0 and 1 have no sign and give an empty text; 2 is the range sign, and 3 and 4 are the
    // open ranges.
    static const char* const signs[] = {"", "", "..", ">=", "<="};
    PALVORO_INVARIANT(Type >= 0 && Type < 5, "Unknown missing type.", "MissingTypeToText");
    return signs[Type];
}

namespace {

const char* const NoLabel = "***Error: No Label Found***";

// One body for both template families, which share no type here but offer the same GetLabel,
// GetID, Contains and Get.
template <typename TItem, typename TDesc>
std::string LabelOf(const TItem& Item, const TDesc& ItemsDesc)
{
    const std::string own = Item.GetLabel();
    if (!own.empty())
        return own;
    // Asks before fetching, so an ID without a description ends in the fixed text below and not in
    // a failed lookup.
    if (ItemsDesc.Contains(Item.GetID()))
        return ItemsDesc.Get(Item.GetID()).GetLabel();
    return NoLabel;
}

} // namespace

std::string GetItemLabel(Memory::TShared<Templates::TTabItem> Item, const Templates::TTemplateItemsDesc& ItemsDesc)
{
    return LabelOf(*Item, ItemsDesc);
}

std::string GetItemLabel(Memory::TShared<ResDescTemplates::TTabItem> Item,
                         const ResDescTemplates::TTemplateItemsDesc& ItemsDesc)
{
    return LabelOf(*Item, ItemsDesc);
}

void WriteItemBlock(std::ostream& Out, const Memory::TShared<Templates::TTabItem>& Item,
                    const Templates::TTemplateItemsDesc& ItemsDesc, const std::string& Value)
{
    // The label is plain text and is escaped here; the value must arrive as HTML.
    WriteHeadingLine(Out, TextToHTMLUTF8(GetItemLabel(Item, ItemsDesc)));
    WriteValueLine(Out, Value);
}

// Goes column by column and stops at the first cell with content. With three columns and the rows
// "a", "", " " and "b", "", "x", column 0 is settled by the first row, column 2 by the second, and
// only column 1 is returned.
std::set<int> FindEmpryHTMLTableColumns(const std::vector<std::string>& Header, const std::vector<THTMLTableRow>& Rows)
{
    const int columnCount = static_cast<int>(Header.size());
    std::set<int> empty;
    for (int column = 0; column < columnCount; ++column) {
        bool content = false;
        for (std::size_t row = 0; row < Rows.size() && !content; ++row) {
            // Checked before the cell is read, since a short row would be indexed past its end.
            // Rows after the first one with content are not reached for that column.
            PALVORO_INVARIANT((int)Rows[row].size() == columnCount,
                              "Row must contain the same number of columns as the header.", "FindEmpryHTMLTableColumns");
            content = !TrimWhiteSpaceUTF8(Rows[row][static_cast<std::size_t>(column)]).empty();
        }
        if (!content)
            empty.insert(column);
    }
    return empty;
}

void AttributeItemsToHTMLTable(std::ostream& Out, const std::vector<std::string>& Header,
                               const std::vector<THTMLTableRow>& Rows)
{
    // Without rows every column would count as empty, and only a bare table frame would be left.
    if (Header.empty() || Rows.empty())
        return;
    const std::set<int> empty = FindEmpryHTMLTableColumns(Header, Rows);
    // Used for the title row and the data rows alike, so the cells stay under their titles.
    const auto shown = [&](std::size_t Column) { return empty.count(static_cast<int>(Column)) == 0; };
    Out << "<table cellspacing=0 cellpadding=2 border=1>\n";
    Out << "<tr bgcolor=\"#B0C4DE\">\n";
    for (std::size_t column = 0; column < Header.size(); ++column)
        if (shown(column))
            Out << "<td nowrap>&nbsp;<b>" << TextToHTMLUTF8(Header[column]) << "</b>&nbsp;</td>";
    Out << "</tr>\n";
    for (const THTMLTableRow& row : Rows) {
        // Repeated here because the search for empty columns may stop before it has seen every
        // row.
        PALVORO_INVARIANT(row.size() == Header.size(), "Row must contain the same number of columns as the header.",
                          "AttributeItemsToHTMLTable");
        Out << "<tr>\n";
        for (std::size_t column = 0; column < Header.size(); ++column)
            if (shown(column))
                Out << "<td nowrap>&nbsp;" << TextToHTMLUTF8(row[column]) << "&nbsp;</td>";
        Out << "</tr>\n";
    }
    Out << "</table>\n";
}

} // namespace Pages
