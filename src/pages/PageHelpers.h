#pragma once
// What every page builder shares: the page frame, the heading and value lines, the field and
// item blocks, the labels of yes and no, of group types, variable types and measure levels, the
// signs of missing-value types, the text of a numeric value, the label of a template item and
// the attribute table that leaves out empty columns.
//
// Pages are UTF-8 HTML fragments, one line at a time, each ended by a line feed alone. Texts of
// the model and of the language databases pass TextToHTMLUTF8 (which also turns bytes that are
// not UTF-8 into U+FFFD); numbers and dates are written as plain text.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "templates/ResDescTemplates.h"
#include "templates/Templates.h"

namespace Translation {
namespace Keys {
struct TKey;
}
namespace LangDB {
class TLanguageDB;
}
} // namespace Translation

namespace Templates {
class TTemplateItemsDesc;
}
namespace ResDescTemplates {
class TTemplateItemsDesc;
}

namespace Pages {

// The three language databases the labels come from, read in their active language at each
// call: the program's own, the common one and the item descriptions.
struct TLabelDBs {
    Translation::LangDB::TLanguageDB& Program;
    Translation::LangDB::TLanguageDB& Common;
    Translation::LangDB::TLanguageDB& ItemDesc;
};
// The program's loaded databases (an internal error before they are loaded).
TLabelDBs ProgramLabelDBs();

// A safe pointer to an object someone else owns, for the length of a call: copies handed on
// never own it, and any copy kept past the borrow fails its next access.
template <typename T>
class TBorrowed {
public:
    explicit TBorrowed(T& Object) { MPointer.SetPointer(&Object); }
    ~TBorrowed() { MPointer.ReleasePointer(); }
    TBorrowed(const TBorrowed&) = delete;
    TBorrowed& operator=(const TBorrowed&) = delete;
    Memory::TSafePointer<T> Get() const { return MPointer; }

private:
    Memory::TSafePointer<T> MPointer;
};

std::string GetHTMLFontFace();
void WriteFrameOpening(std::ostream& Out);
void WriteFrameClosing(std::ostream& Out);
// "<h5>", the label as given, "</h5>".
void WriteHeadingLine(std::ostream& Out, const std::string& Label);
// The value as given, "<br/>".
void WriteValueLine(std::ostream& Out, const std::string& Value);
// The heading of a program-database key, then the value line.
void WriteFieldBlock(std::ostream& Out, const TLabelDBs& DBs, const Translation::Keys::TKey& Key,
                     const std::string& Value);
// "<h3>", the common-database key's text, "</h3>".
void WriteSectionHeading(std::ostream& Out, const TLabelDBs& DBs, const Translation::Keys::TKey& Key);

// A database text escaped for the page.
std::string LabelHTML(Translation::LangDB::TLanguageDB& DB, const Translation::Keys::TKey& Key);
// A target escaped for a double-quoted attribute: "&amp;", "&quot;", "&lt;", "&#10;", "&#13;";
// blanks stay blanks, so the target names the file it names.
std::string AttributeToHTML(const std::string& Target);

std::string BoolToHTML(bool Value, const TLabelDBs& DBs = ProgramLabelDBs());
// "*" for the system-missing value, else DoubleToString.
std::string ValueToString(double Value);
// The texts as stored (UTF-8), unescaped; a type outside the tables is an internal error.
std::string VarGroupTypeToString(int Type, const TLabelDBs& DBs = ProgramLabelDBs());
std::string VarTypeToString(int Type, const TLabelDBs& DBs = ProgramLabelDBs());
std::string MeasureToString(int Measure, const TLabelDBs& DBs = ProgramLabelDBs());
// "", "", "..", ">=", "<=" for the types 0 to 4.
std::string MissingTypeToText(int Type);

// The template's own label, else the item description's, else "***Error: No Label Found***".
std::string GetItemLabel(Memory::TShared<Templates::TTabItem> Item, const Templates::TTemplateItemsDesc& ItemsDesc);
std::string GetItemLabel(Memory::TShared<ResDescTemplates::TTabItem> Item,
                         const ResDescTemplates::TTemplateItemsDesc& ItemsDesc);
// The heading of the item's label, then the value line.
void WriteItemBlock(std::ostream& Out, const Memory::TShared<Templates::TTabItem>& Item,
                    const Templates::TTemplateItemsDesc& ItemsDesc, const std::string& Value);

using THTMLTableRow = std::vector<std::string>;
// The columns whose cells are blank (TrimWhiteSpaceUTF8) in every row; every column when there
// are no rows. A row of another length than the header is an internal error.
std::set<int> FindEmpryHTMLTableColumns(const std::vector<std::string>& Header, const std::vector<THTMLTableRow>& Rows);
// Nothing without titles or rows; else the table without its empty columns.
void AttributeItemsToHTMLTable(std::ostream& Out, const std::vector<std::string>& Header,
                               const std::vector<THTMLTableRow>& Rows);

} // namespace Pages
