/*
 * Turns a source folder, a study.xml beside CSV data files, into a TStudyFolder in memory, and
 * throws EStudySourceError at the first thing that does not fit the format. ReadStudyFolder hands
 * the folders to TReader, which parses study.xml and moves its elements into the study. A
 * dataset's variables are read before its data file, because each cell is checked and encoded by
 * its variable's kind, type, base and length. Rows come from TCSVRows one at a time, ReadCell
 * checks their cells, and the Append methods of TFolderVariable store them in column form and keep
 * the lowest and highest valid values up to date.
 */
#include "study-builder/StudyFolder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

#include "core/DateRecord.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "core/Unicode.h"
#include "dump-text/DumpText.h"
#include "dump-text/InputFile.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/impl/StudyFormat.h"
#include "palvoro/variables/impl/CaseEncoding.h"
#include "palvoro/variables/impl/VariableFormat.h"
#include "palvoro/variables/impl/VariableImpl.h"
#include "platform/AsciiCase.h"
#include "xml/Attribute.h"
#include "xml/CdataSection.h"
#include "xml/CharData.h"
#include "xml/Comment.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"
#include "xml/impl/ElementImpl.h"

namespace StudyBuilder {

using TypeConversion::ToString;

namespace {

// Throws for every refusal in this code. Being noreturn, it lets a function such as ReadFile end
// in a call to it without returning a value, and lets code after a failed check rely on the check.
// Messages quote names and cells from the input, so they pass through ShowNul first.
[[noreturn]] void Refuse(const std::string& Message)
{
    throw EStudySourceError(PALVORO_EXCEPTION_INFO(DumpText::ShowNul(Message), "ReadStudyFolder"));
}

std::string NameOf(const XML::TElement& Element)
{
    return Element.GetName().GetNarrow();
}

// A file that becomes part of the study as it is (study.xml, whose elements the study takes, or
// a program's data): read whole, whatever its size.
std::string ReadFile(const std::string& Name)
{
    // The tools' reader: a regular file alone. A read cut short (an I/O error, no memory left)
    // must not pass for the whole file, or the error named later is about a file that was never
    // there.
    try {
        return DumpText::TInputFile(Name).ReadAll(std::numeric_limits<std::uint64_t>::max() - 1);
    } catch (const DumpText::EReadError& error) {
        Refuse(error.what());
    } catch (const std::bad_alloc&) {
        Refuse(Name + ": too large to read into memory");
    } catch (const std::length_error&) {
        // A string asked to grow past its max_size throws length_error instead of bad_alloc, so
        // both lead to the same message.
        Refuse(Name + ": too large to read into memory");
    }
}

// Comments and character data that is only layout leave the element and everything below it;
// CDATA sections stay as they are.
void StripLayout(XML::TElement& Element)
{
    XMLImpl::TElementImpl& impl = *Element.GetImpl();
    // The index moves on only when an item stays, because after a removal the next item stands at
    // the same index.
    for (unsigned i = 0; i < impl.GetContentCount();) {
        XML::TElementContent* item = impl.GetContent(i);
        const auto* text = dynamic_cast<const XML::TCharData*>(item);
        // Layout is character data whose GetText comes back empty. This test keeps an empty CDATA
        // section from being taken for that.
        const bool cdata = dynamic_cast<const XML::TCdataSection*>(item) != nullptr;
        if (dynamic_cast<const XML::TComment*>(item) || (text && !cdata && text->GetText().empty())) {
            impl.RemoveContent(item);
            continue;
        }
        if (auto* child = dynamic_cast<XML::TElement*>(item))
            StripLayout(*child);
        ++i;
    }
}

// Takes the child out of its parent; the caller owns it.
std::unique_ptr<XML::TElement> Release(XML::TElement& Parent, XML::TElement* Child)
{
    // ReleaseElement gives the child up without destroying it, so the raw pointer goes into an
    // owner at once. The next child then stands at index 0, which is how callers walk a parent:
    // they take the first child until none is left.
    return std::unique_ptr<XML::TElement>(Parent.GetImpl()->ReleaseElement(Child));
}

// The attributes of a builder element: each one read at most once, and none left unread.
class TAttributes {
public:
    // Where is the text that opens each refusal, so it should already name the element as closely
    // as is known when the object is made.
    TAttributes(const XML::TElement& Element, std::string Where) : MElement(Element), MWhere(std::move(Where)) {}

    std::optional<std::string> Get(const std::string& Name)
    {
        // Asking for a name makes it known whether or not the attribute is there, so an optional
        // attribute must be asked for before Done runs.
        MKnown.insert(Name);
        if (!MElement.HasAttribute(Name))
            return std::nullopt;
        return MElement.GetAttribute(Name)->GetValue().GetNarrow();
    }

    std::string Required(const std::string& Name)
    {
        // Only absence is refused here. An attribute that is present but empty comes back as an
        // empty string, and callers that need more than that check it themselves, as is done for
        // the ID of a Data element.
        const std::optional<std::string> value = Get(Name);
        if (!value)
            Refuse(MWhere + ": the attribute " + Name + " is missing");
        return *value;
    }

    // Takes the text that Get or Required has already fetched; Name serves the message alone. Min
    // and Max are both allowed values, and callers choose them so that the cast to the narrower
    // field loses nothing.
    std::int64_t Integer(const std::string& Name, const std::string& Text, std::int64_t Min, std::int64_t Max)
    {
        std::int64_t value = 0;
        // from_chars stops at the first character it cannot use, so the end is compared too: "12x"
        // yields 12 but ends before the x and is refused. A number too large for 64 bits comes
        // back as an error, not as a wrapped value.
        const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
        if (Text.empty() || error != std::errc() || end != Text.data() + Text.size() || value < Min || value > Max)
            Refuse(MWhere + ": " + Name + "=\"" + Text + "\" is no whole number from " + ToString(Min) + " to " +
                   ToString(Max));
        return value;
    }

    // Attributes that nothing asked for are errors: the format names every attribute.
    void Done()
    {
        const XMLImpl::TElementImpl& impl = *MElement.GetImpl();
        for (unsigned i = 0; i < impl.GetAttributeCount(); ++i) {
            const std::string name = impl.GetAttribute(i)->GetName().GetNarrow();
            if (!MKnown.count(name))
                Refuse(MWhere + ": unknown attribute " + name);
        }
    }

    // For an attribute the format has, but not for this element's kind. It must run before Done,
    // which would otherwise report the name as merely unknown.
    void Forbid(const std::string& Name, const std::string& Why)
    {
        if (MElement.HasAttribute(Name))
            Refuse(MWhere + ": the attribute " + Name + " " + Why);
        MKnown.insert(Name);
    }

private:
    // A reference, not a copy: the element must outlive this object.
    const XML::TElement& MElement;
    std::string MWhere;
    // The names passed to Get, Required or Forbid. Done refuses an attribute of the element that
    // is not among them.
    std::set<std::string> MKnown;
};

// A decimal number as the data files write it: optional minus, digits, optionally a point and
// digits; nothing else.
bool ParseDecimal(const std::string& Text, double& Value)
{
    // The shape is checked by hand because from_chars would also take exponents, "inf" and "nan".
    // As it stands, "-12.5" passes, while "1e5", ".5", "5." and "+1" return false.
    std::size_t i = Text.empty() || Text[0] != '-' ? 0 : 1;
    const std::size_t digits = i;
    while (i < Text.size() && platform::IsAsciiDigit(Text[i]))
        ++i;
    if (i == digits)
        return false;
    if (i < Text.size() && Text[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < Text.size() && platform::IsAsciiDigit(Text[i]))
            ++i;
        if (i == fraction)
            return false;
    }
    if (i != Text.size())
        return false;
    // Well-formed digits can still lie outside the range of a double: a whole number of 400 digits
    // without leading zeros gives an error here and so false.
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return error == std::errc() && end == Text.data() + Text.size() && std::isfinite(Value);
}

// The whole text must be one decimal integer that fits 64 bits. After a false return Value is not
// to be used: "12x" leaves 12 in it.
bool ParseInteger(const std::string& Text, std::int64_t& Value)
{
    if (Text.empty() || Text[0] == '+')
        return false;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return error == std::errc() && end == Text.data() + Text.size();
}

// YYYY, YYYY-MM or YYYY-MM-DD, a date of the calendar from 1601 to 9999.
bool ParseDate(const std::string& Text, Utils::TDate& Date)
{
    const std::size_t size = Text.size();
    if (size != 4 && size != 7 && size != 10)
        return false;
    // Once this loop has passed, every position but 4 and 7 holds a digit, so the stoi calls below
    // can neither throw nor stop early.
    for (std::size_t i = 0; i < size; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? Text[i] != '-' : !platform::IsAsciiDigit(Text[i]))
            return false;
    }
    const int year = std::stoi(Text.substr(0, 4));
    if (year < Utils::TDate::GetMinYear() || year > Utils::TDate::GetMaxYear())
        return false;
    // Built apart and copied out at the end, so Date is unchanged when false is returned. For a
    // shorter text the month or the day is simply never set, which keeps a date known only to the
    // year distinct from the first of January.
    Utils::TDate date;
    date.SetYear(year);
    if (size >= 7) {
        const int month = std::stoi(Text.substr(5, 2));
        if (month < 1 || month > 12)
            return false;
        date.SetMonth(month);
        if (size == 10) {
            const int day = std::stoi(Text.substr(8, 2));
            if (!Utils::TDate::IsLegalDate(year, month, day))
                return false;
            date.SetDay(day);
        }
    }
    Date = date;
    return true;
}

// Decodes each sequence to its code point and checks that, since the bit patterns of the bytes
// alone do not make valid UTF-8. For the bytes C3 A9 the first byte gives 3, and (3 << 6) | 0x29
// is 0xE9. The empty text is valid.
bool IsUTF8(const std::string& Text)
{
    for (std::size_t i = 0; i < Text.size();) {
        const auto c = static_cast<unsigned char>(Text[i]);
        int more = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            code = c & 0x07;
        } else
            return false;
        // The sequence needs the bytes i to i + more. With two bytes left of a three-byte
        // sequence, i + 2 equals the size and the text is refused before the loop reads past it.
        if (i + more >= Text.size())
            return false;
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(Text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code point that needs each number of following bytes. A longer form than
        // necessary is refused: C0 80 decodes to 0, which is below 0x80. Surrogates and codes
        // above 0x10FFFF are no characters either.
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// A fixed-string text as the model holds it: in the ANSI code page, as the browser stores what a
// user types. Refuse gets the reason when the UTF-8 text of the folder does not convert whole.
template <typename TRefuse>
std::string FixedStringBytes(const std::string& Text, const TRefuse& Refuse)
{
    // The parameter Refuse hides the function of that name. It has to throw, because the
    // conversion goes on with the text if it returns.
    if (!IsUTF8(Text))
        Refuse("is no UTF-8 text");
    std::string ansi = Unicode::UTF8ToAnsi(Text);
    // Converting back and comparing finds any character that was replaced or dropped on the way to
    // the code page, without needing a report from the conversion itself.
    if (Unicode::AnsiToUTF8(ansi) != Text)
        Refuse("holds a character the ANSI code page lacks");
    return ansi;
}

// The position of a name is the code kept in TFolderVariable::DataType, so the order must not
// change: ReadCell tests for 0 (NODATA), 9 (INT64) and 10 (DOUBLE), and Bits is indexed by the
// same codes. COMPRESSED keeps its place so that those after it keep theirs, though
// ReadKindAttributes refuses it.
const char* const DataTypeNames[] = {"NODATA", "COMPRESSED", "UINT4",  "UINT8",  "UINT16", "UINT24",
                                     "UINT32", "UINT40",     "UINT48", "INT64",  "DOUBLE"};

// Valid for codes 0 to 8 only, since the table ends at UINT48. ReadCell deals with INT64 and
// DOUBLE before it asks for a width.
int Bits(std::uint8_t DataType)
{
    const int bits[] = {0, 0, 4, 8, 16, 24, 32, 40, 48};
    return bits[DataType];
}

std::string UpperASCII(const std::string& Text) { return platform::AsciiUppered(Text); }

bool IsLanguageCode(const std::string& Code)
{
    return Code.size() == 2 && platform::IsAsciiUpper(Code[0]) && platform::IsAsciiUpper(Code[1]);
}

// Reads one folder into one study. An object serves a single Read: MVariableIDs is never cleared,
// so a second run would take the same variables for duplicates.
class TReader {
public:
    TReader(std::string SourceFolder, std::string DataFolder)
        : MSourceFolder(std::move(SourceFolder)), MDataFolder(std::move(DataFolder))
    {
    }

    TStudyFolder Read()
    {
        const std::string file = (std::filesystem::path(MSourceFolder) / "study.xml").string();
        const std::string text = ReadFile(file);
        XML::TParser parser;
        std::unique_ptr<XML::TDocument> document(parser.ParseString(text));
        if (!document) {
            const XML::TErrorPosition at = parser.GetErrorPosition();
            Refuse("study.xml line " + ToString(at.Line) + " column " + ToString(at.Column) + ": " +
                   parser.GetErrorText());
        }
        // The root is taken out of the document because its children are moved into the study one
        // by one, where they go on living after the document is gone.
        std::unique_ptr<XML::TElement> root(document->ReleaseRootElement());
        // Has to come before the rest, so that the later tests for text see only what is more than
        // indentation between elements.
        StripLayout(*root);
        if (NameOf(*root) != "StudySource")
            Refuse("study.xml: the root element is " + NameOf(*root) + ", not StudySource");
        TAttributes attributes(*root, "study.xml: StudySource");
        // Compared as text, so "01" or "1.0" is refused as well.
        if (attributes.Required("Version") != "1")
            Refuse("study.xml: StudySource Version=\"" + *attributes.Get("Version") + "\" is not version 1");
        attributes.Done();
        TStudyFolder study;
        const char* const order[] = {"Sections", "Datasets", "ProgramSpecificData"};
        std::size_t next = 0;
        while (root->GetElementCount() > 0) {
            std::unique_ptr<XML::TElement> child = Release(*root, root->GetElement(0u));
            const std::string name = NameOf(*child);
            // Moves on past parts that are absent and never goes back. If Datasets comes first,
            // next goes from 0 to 1 and then to 2; a Sections after it finds no match from there
            // on, next reaches 3, and the element is refused. A second Datasets fails in the same
            // way.
            while (next < 3 && name != order[next])
                ++next;
            if (next == 3)
                Refuse("study.xml: StudySource holds " + name +
                       " where only Sections, then Datasets, then ProgramSpecificData may stand");
            ++next;
            if (name == "Sections")
                ReadSections(*child, study);
            else if (name == "Datasets")
                ReadDatasets(*child, study);
            else
                ReadProgramSpecificData(*child, study);
        }
        if (root->GetText() != "")
            Refuse("study.xml: StudySource holds text");
        return study;
    }

private:
    void ReadSections(XML::TElement& Sections, TStudyFolder& Study)
    {
        // Done on a fresh object refuses any attribute at all, which is how elements that take
        // none are checked.
        TAttributes(Sections, "study.xml: Sections").Done();
        const std::set<std::string> known = {"DocDesc",   "StudyDesc",    "OtherMaterials",
                                             "VarGroups", "ExtStudyInfo", "ExternalResources"};
        std::set<std::string> seen;
        while (Sections.GetElementCount() > 0) {
            std::unique_ptr<XML::TElement> section = Release(Sections, Sections.GetElement(0u));
            const std::string name = NameOf(*section);
            if (!known.count(name))
                Refuse("study.xml: Sections holds " + name + ", which is no section of this format");
            if (!seen.insert(name).second)
                Refuse("study.xml: Sections holds " + name + " twice");
            // Sections keep the order they have in study.xml. The element moves over whole, and
            // what it holds is not examined here.
            Study.Sections.push_back(std::move(section));
        }
    }

    // Each entry's bytes are a file of the source folder, stored unchanged.
    void ReadProgramSpecificData(const XML::TElement& List, TStudyFolder& Study)
    {
        const std::string where = "study.xml: ProgramSpecificData";
        TAttributes(List, where).Done();
        if (List.GetText() != "")
            Refuse(where + ": holds text");
        for (unsigned i = 0; i < List.GetElementCount(); ++i) {
            const XML::TElement& element = *List.GetElement(i);
            if (NameOf(element) != "Data")
                Refuse(where + " holds " + NameOf(element) + " where only Data may stand");
            TAttributes attributes(element, where + ": Data");
            TPSDSource entry;
            entry.ID = attributes.Required("ID");
            // The length is counted in bytes of the narrow text, not in characters, and must stay
            // below PSDIdentifierLength.
            if (entry.ID.empty() || entry.ID.size() >= PalvoroImpl::StudyFormat::PSDIdentifierLength)
                Refuse(where + ": Data ID=\"" + entry.ID + "\" is not 1 to " + ToString(PalvoroImpl::StudyFormat::PSDIdentifierLength - 1) +
                       " bytes long");
            for (const TPSDSource& other : Study.ProgramSpecificData)
                if (other.ID == entry.ID)
                    Refuse(where + ": two Data elements have ID=\"" + entry.ID + "\"");
            const auto number = [&](const char* Name) -> std::int32_t {
                const std::optional<std::string> text = attributes.Get(Name);
                // An absent number and a written 0 give the same result. The upper bound is the
                // largest 32-bit signed value, so the cast is exact.
                return text ? static_cast<std::int32_t>(attributes.Integer(Name, *text, 0, 2147483647)) : 0;
            };
            entry.Version = number("Version");
            entry.ReaderVersion = number("ReaderVersion");
            const std::string file = attributes.Required("File");
            attributes.Done();
            // The name is appended to the source folder as a single part, so a slash, which would
            // make it a path through other folders, is refused.
            if (file.empty() || file.find('/') != std::string::npos)
                Refuse(where + ": Data File=\"" + file + "\" is no file name of the folder");
            entry.Data = ReadFile((std::filesystem::path(MSourceFolder) / file).string());
            Study.ProgramSpecificData.push_back(std::move(entry));
        }
    }

    void ReadDatasets(XML::TElement& Datasets, TStudyFolder& Study)
    {
        TAttributes(Datasets, "study.xml: Datasets").Done();
        std::set<std::int32_t> ids;
        for (unsigned i = 0; i < Datasets.GetElementCount(); ++i) {
            // Unlike the children below it, a Dataset stays in its parent, and ReadDataset takes
            // its contents out. The index therefore moves on as usual.
            XML::TElement& element = *Datasets.GetElement(i);
            if (NameOf(element) != "Dataset")
                Refuse("study.xml: Datasets holds " + NameOf(element) + " where only Dataset may stand");
            TFolderDataset dataset = ReadDataset(element);
            if (!ids.insert(dataset.ID).second)
                Refuse("study.xml: two datasets have ID=" + ToString(dataset.ID));
            Study.Datasets.push_back(std::move(dataset));
        }
        // Variable IDs must be unique in the whole study, while names need to be so only within
        // their dataset, which ReadDataset checks.
        for (const TFolderDataset& dataset : Study.Datasets)
            for (const TFolderVariable& var : dataset.Variables)
                if (!MVariableIDs.insert(var.ID).second)
                    Refuse("study.xml: two variables have ID=" + ToString(var.ID));
    }

    TFolderDataset ReadDataset(XML::TElement& Element)
    {
        TFolderDataset dataset;
        // Reads the ID alone, so that every later message can name the dataset by it. Done is not
        // called on this object; the one made next covers all the attributes.
        TAttributes id(Element, "study.xml: a Dataset");
        dataset.ID = static_cast<std::int32_t>(id.Integer("ID", id.Required("ID"), 1, INT32_MAX));
        const std::string where = "study.xml: Dataset ID=" + ToString(dataset.ID);
        TAttributes named(Element, where);
        // Asked for again only to make it known to this object; without this line Done would
        // refuse ID as unknown.
        named.Get("ID");
        dataset.Name = named.Required("Name");
        dataset.Cases = static_cast<std::int32_t>(named.Integer("Cases", named.Required("Cases"), 0, INT32_MAX));
        dataset.Data = named.Required("Data");
        named.Done();
        std::set<std::string> names;
        // 0 at the start, 1 after FileDesc, 2 after ExtDatasetInfo, 3 once a Variable has come.
        // Accepting either of the first two raises the stage past its own condition, so each can
        // stand once at most, and neither can follow a Variable.
        int stage = 0;
        while (Element.GetElementCount() > 0) {
            std::unique_ptr<XML::TElement> child = Release(Element, Element.GetElement(0u));
            const std::string name = NameOf(*child);
            if (name == "FileDesc" && stage == 0) {
                dataset.FileDescription = std::move(child);
                stage = 1;
            } else if (name == "ExtDatasetInfo" && stage <= 1) {
                dataset.ExtendedInfo = std::move(child);
                stage = 2;
            } else if (name == "Variable") {
                stage = 3;
                TFolderVariable var = ReadVariable(*child, where);
                // The set holds the upper-case form, so "Age" and "AGE" count as the same name,
                // while the variable keeps its own spelling.
                if (!names.insert(UpperASCII(var.Name)).second)
                    Refuse(where + ": two variables are named " + var.Name + " (letter case aside)");
                dataset.Variables.push_back(std::move(var));
            } else
                Refuse(where + ": " + name + " stands where only FileDesc, ExtDatasetInfo, then Variable may stand");
        }
        if (Element.GetText() != "")
            Refuse(where + ": holds text");
        SetFileName(dataset, where);
        // Comes last, because the header line is matched against the finished list of variables
        // and cells are checked by their attributes and missing values.
        ReadData(dataset, where);
        return dataset;
    }

    // The model keeps a dataset's name as the file name of its description.
    static void SetFileName(TFolderDataset& Dataset, const std::string& Where)
    {
        // After this call the dataset has a FileDesc whose FileName equals its Name: a missing
        // element is made, a missing FileName is added, and one that is given must agree exactly.
        if (!Dataset.FileDescription)
            Dataset.FileDescription = std::make_unique<XML::TElement>("FileDesc");
        if (Dataset.FileDescription->HasElement("FileName")) {
            const std::string given = Dataset.FileDescription->GetElement("FileName")->GetText();
            if (given != Dataset.Name)
                Refuse(Where + ": the FileName \"" + given + "\" of FileDesc is not the Name \"" + Dataset.Name + "\"");
            return;
        }
        Dataset.FileDescription->AddElement("FileName", Dataset.Name);
    }

    TFolderVariable ReadVariable(XML::TElement& Element, const std::string& DatasetWhere)
    {
        TFolderVariable var;
        {
            TAttributes id(Element, DatasetWhere + ": a Variable");
            var.ID = static_cast<std::int32_t>(id.Integer("ID", id.Required("ID"), 1, INT32_MAX));
        }
        const std::string where = DatasetWhere + ", Variable ID=" + ToString(var.ID);
        TAttributes attributes(Element, where);
        attributes.Get("ID");
        var.Name = attributes.Required("Name");
        try {
            // CheckVarName reports a bad name by throwing EInvalidFile. It is turned into a
            // refusal here, so that the message also says which dataset and variable it concerns.
            PalvoroImpl::CheckVarName(var.Name);
        } catch (const Palvoro::EInvalidFile& error) {
            // The refusal names the variable's name itself.
            Refuse(where + ": " + error.what());
        }
        const std::string kind = attributes.Required("Kind");
        const char* const kinds[] = {"numeric", "fixed", "dynamic", "date"};
        const auto found = std::find(std::begin(kinds), std::end(kinds), kind);
        if (found == std::end(kinds))
            Refuse(where + ": Kind=\"" + kind + "\" is none of numeric, fixed, dynamic, date");
        // The position in kinds is the code that the rest goes by: 0 numeric, 1 fixed, 2 dynamic,
        // 3 date. The switches in ReadCell and ColumnBytes depend on this order.
        var.Kind = static_cast<std::uint8_t>(found - std::begin(kinds));
        ReadKindAttributes(attributes, var, where);
        // 2147483647 is what the record holds for a location that was not recorded.
        const std::pair<const char*, std::optional<std::uint32_t>*> locations[] = {
            {"RecSegNo", &var.RecSegNo}, {"StartPos", &var.StartPos}, {"Width", &var.Width}};
        for (const auto& [location, field] : locations)
            if (const std::optional<std::string> text = attributes.Get(location))
                *field = static_cast<std::uint32_t>(attributes.Integer(location, *text, 0, INT32_MAX - 1));
        if (const auto text = attributes.Get("DisplayFormat"))
            var.DisplayFormat = static_cast<std::uint8_t>(attributes.Integer("DisplayFormat", *text, 0, 255));
        attributes.Done();
        // Follows the attributes, because ReadMissing and Categories go by the Kind, and the
        // length limit of a fixed-string missing value goes by Length.
        ReadVariableChildren(Element, var, where);
        return var;
    }

    static void ReadKindAttributes(TAttributes& Attributes, TFolderVariable& Var, const std::string& Where)
    {
        const bool numeric = Var.Kind == 0;
        const bool fixed = Var.Kind == 1;
        // The foreign attributes are forbidden first, so that a misplaced one gets a message that
        // says where it belongs.
        if (!numeric)
            for (const char* name : {"DataType", "Base", "Decimals", "ImplicitDecimals", "Measure", "Additivity"})
                Attributes.Forbid(name, "belongs to numeric variables only");
        if (!fixed)
            Attributes.Forbid("Length", "belongs to fixed-string variables only");
        if (numeric) {
            const std::string type = Attributes.Required("DataType");
            const auto found = std::find(std::begin(DataTypeNames), std::end(DataTypeNames), type);
            if (found == std::end(DataTypeNames) || type == "COMPRESSED")
                Refuse(Where + ": DataType=\"" + type + "\" is no data type the library can read");
            Var.DataType = static_cast<std::uint8_t>(found - std::begin(DataTypeNames));
            // Where an optional attribute is absent, the field keeps the value that
            // TFolderVariable started with.
            if (const auto base = Attributes.Get("Base"))
                Var.Base = Attributes.Integer("Base", *base, INT64_MIN, INT64_MAX);
            if (const auto decimals = Attributes.Get("Decimals"))
                Var.Decimals = static_cast<std::uint8_t>(Attributes.Integer("Decimals", *decimals, 0, 16));
            if (const auto implicit = Attributes.Get("ImplicitDecimals")) {
                if (*implicit != "TRUE" && *implicit != "FALSE")
                    Refuse(Where + ": ImplicitDecimals=\"" + *implicit + "\" is neither TRUE nor FALSE");
                Var.ImplicitDecimals = *implicit == "TRUE";
            }
            if (const auto measure = Attributes.Get("Measure")) {
                const char* const levels[] = {"undefined", "nominal", "ordinal", "scale"};
                const auto level = std::find(std::begin(levels), std::end(levels), *measure);
                if (level == std::end(levels))
                    Refuse(Where + ": Measure=\"" + *measure + "\" is none of undefined, nominal, ordinal, scale");
                Var.Measure = static_cast<std::uint8_t>(level - std::begin(levels));
            }
            if (const auto additivity = Attributes.Get("Additivity"))
                Var.Additivity = static_cast<std::uint8_t>(Attributes.Integer("Additivity", *additivity, 0, 2));
        }
        // Length is required and at least 1. With 255 as its upper bound it fits the one-byte
        // field.
        if (fixed)
            Var.Length = static_cast<std::uint8_t>(Attributes.Integer("Length", Attributes.Required("Length"), 1, 255));
    }

    void ReadVariableChildren(XML::TElement& Element, TFolderVariable& Var, const std::string& Where)
    {
        // Label, Missing, Categories, VarDoc, ExtVarInf: each stage at or after the one before.
        const char* const stages[] = {"Label", "Missing", "Categories", "VarDoc", "ExtVarInf"};
        int stage = 0;
        std::set<std::string> languages;
        bool defaultLabel = false;
        // Slots used so far by all Missing elements of this variable. ReadMissing raises it
        // through a reference, because an INTERVAL counts for two.
        int slots = 0;
        while (Element.GetElementCount() > 0) {
            std::unique_ptr<XML::TElement> child = Release(Element, Element.GetElement(0u));
            const std::string name = NameOf(*child);
            const auto found = std::find(std::begin(stages), std::end(stages), name);
            const int at = static_cast<int>(found - std::begin(stages));
            // Going back is refused, and so is staying at the same stage from Categories on. After
            // Categories (2), a Missing gives 1 < 2 and a second Categories gives 2 == 2, and both
            // fail; Label (0) and Missing (1) may repeat. An unknown name gives no position and is
            // refused by the first test.
            if (found == std::end(stages) || at < stage || (at == stage && at >= 2))
                Refuse(Where + ": " + name + " stands where it may not; the order is Label, Missing, Categories, "
                                             "VarDoc, ExtVarInf, the last three at most once each");
            stage = at;
            if (name == "Label") {
                TAttributes attributes(*child, Where + ": a Label");
                const std::optional<std::string> lang = attributes.Get("Lang");
                attributes.Done();
                const std::string text = child->GetText();
                // The Label without Lang is the variable's own label and may come once; the others
                // are told apart by their language code, each of which may come once too.
                if (!lang) {
                    if (defaultLabel)
                        Refuse(Where + ": two Label elements without Lang");
                    defaultLabel = true;
                    Var.Label = text;
                } else {
                    if (!IsLanguageCode(*lang))
                        Refuse(Where + ": Label Lang=\"" + *lang + "\" is no language code of two capital letters");
                    if (!languages.insert(*lang).second)
                        Refuse(Where + ": two Label elements with Lang=\"" + *lang + "\"");
                    Var.LanguageLabels.emplace_back(*lang, text);
                }
            } else if (name == "Missing")
                ReadMissing(*child, Var, Where, slots);
            else if (name == "Categories") {
                if (Var.Kind > 1)
                    Refuse(Where + ": only numeric and fixed-string variables have Categories");
                Var.Categories = std::move(child);
            } else if (name == "VarDoc")
                Var.Documentation = std::move(child);
            else {
                if (child->HasElement("Label"))
                    Refuse(Where + ": the labels of further languages are Label elements of the Variable, not of "
                                   "its ExtVarInf");
                Var.ExtendedInfo = std::move(child);
            }
        }
        if (Element.GetText() != "")
            Refuse(Where + ": holds text");
    }

    static void ReadMissing(const XML::TElement& Element, TFolderVariable& Var, const std::string& Where, int& Slots)
    {
        if (Var.Kind > 1)
            Refuse(Where + ": only numeric and fixed-string variables have Missing values");
        TAttributes attributes(Element, Where + ": a Missing");
        const std::string type = attributes.Required("Type");
        TFolderMissing missing;
        auto number = [&](const char* Name) {
            const std::string text = attributes.Required(Name);
            double value = 0;
            if (!ParseDecimal(text, value))
                Refuse(Where + ": Missing " + Name + "=\"" + text + "\" is no decimal number");
            return value;
        };
        if (Var.Kind == 1) {
            if (type != "DISCRETE")
                Refuse(Where + ": a fixed-string variable has DISCRETE missing values only");
            missing.Code = 1;
            missing.Text = FixedStringBytes(attributes.Required("Value"),
                                            [&](const std::string& Why) { Refuse(Where + ": the missing value " + Why); });
            // A missing value has to fit the variable and is never longer than 8 bytes: a Length
            // of 5 allows 5, a Length of 20 allows 8. The size counted is that of the converted
            // text.
            const std::size_t limit = std::min<std::size_t>(Var.Length, 8);
            if (missing.Text.size() > limit)
                Refuse(Where + ": the missing value \"" + missing.Text + "\" is longer than " + ToString(limit) +
                       " bytes");
        } else if (type == "INTERVAL") {
            if (Slots != 0)
                Refuse(Where + ": an INTERVAL must be the first Missing");
            missing.Code = 4;
            missing.Value = number("Low");
            missing.High = number("High");
            if (missing.Value > missing.High)
                Refuse(Where + ": the INTERVAL's Low is above its High");
            // The first of the two slots of an INTERVAL; the common count below adds the second.
            // One further value brings the total to 3, and another after that to 4, which is
            // refused.
            ++Slots;
        } else {
            const char* const types[] = {"DISCRETE", "LESS_EQUAL", "GREATER_EQUAL"};
            const auto found = std::find(std::begin(types), std::end(types), type);
            if (found == std::end(types))
                Refuse(Where + ": Missing Type=\"" + type + "\" is none of DISCRETE, INTERVAL, LESS_EQUAL, "
                                                            "GREATER_EQUAL");
            // Codes 1, 2 and 3 follow the order of types, and 4 is the INTERVAL above.
            // IsUserMissing switches on the same numbers, so the two must change together.
            missing.Code = static_cast<std::uint8_t>(found - std::begin(types) + 1);
            missing.Value = number("Value");
        }
        attributes.Done();
        if (++Slots > 3)
            Refuse(Where + ": the Missing values take more than the record's three slots");
        Var.Missing.push_back(missing);
    }

    std::string DataFile(const std::string& Name) const
    {
        // An empty data folder means that the source folder is the only place looked in.
        if (!MDataFolder.empty()) {
            const std::filesystem::path data = std::filesystem::path(MDataFolder) / Name;
            // Only a file that is not there sends the build to the source folder: one the system
            // does not reach there (a folder the user may not search) is read, and refused with
            // its reason, rather than another file of that name.
            struct stat info {};
            if (::stat(data.c_str(), &info) == 0 || errno != ENOENT)
                return data.string();
        }
        return (std::filesystem::path(MSourceFolder) / Name).string();
    }

    void ReadData(TFolderDataset& Dataset, const std::string& Where)
    {
        const std::string& name = Dataset.Data;
        if (name.empty() || name.find('/') != std::string::npos)
            Refuse(Where + ": Data=\"" + name + "\" is no file name of the folder");
        // Read row by row into the columns: what the build holds is the study's values, and a
        // file with more rows than Cases is refused at the first row too many.
        try {
            DumpText::TInputFile file(DataFile(name));
            // Those three bytes would otherwise become part of the first column's name.
            if (file.Head(3) == "\xEF\xBB\xBF")
                Refuse(name + ": starts with a byte-order mark");
            DumpText::TInputStream in(file);
            TCSVRows rows(in, name);
            std::int64_t line = 0;
            std::vector<std::string> header;
            // The header holds the names alone, each quoted at most: a longer first line (a file
            // of something else) is refused before it is held.
            std::size_t headerBytes = 1;
            // The longest form a name can take: every character a doubled quote, two quotes around
            // it, and a comma or line feed after it. A single variable AGE gives 1 + 2 * 3 + 3 =
            // 10, where "AGE" in quotes with its line feed needs 6.
            for (const TFolderVariable& var : Dataset.Variables)
                headerBytes += 2 * var.Name.size() + 3;
            if (!rows.Next(line, header, headerBytes, ", more than the names of the variables take"))
                Refuse(name + ": has no header line");
            if (header.size() != Dataset.Variables.size())
                Refuse(name + " line 1: " + ToString(static_cast<std::int64_t>(header.size())) + " columns for " +
                       ToString(static_cast<std::int64_t>(Dataset.Variables.size())) + " variables");
            // Columns must stand in the order of the variables and match in letter case. From here
            // on field c of a row belongs to variable c without any further look at names.
            for (std::size_t c = 0; c < header.size(); ++c)
                if (header[c] != Dataset.Variables[c].Name)
                    Refuse(name + " line 1 column " + ToString(static_cast<std::int64_t>(c + 1)) + ": \"" + header[c] +
                           "\" where the variable " + Dataset.Variables[c].Name + " stands");
            // Room for the rows the file can hold at most, a line feed and a separator a field,
            // never for more: a Cases far beyond the rows is refused with their count below, not
            // by the memory it would take.
            const std::uint64_t mostRows = file.Size() / std::max<std::uint64_t>(header.size(), 1) + 1;
            // A file of 1000 bytes with 4 columns gets room for at most 1000 / 4 + 1 = 251 rows,
            // whatever Cases says, since each field takes at least the one byte that ends it.
            const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(Dataset.Cases, mostRows));
            for (TFolderVariable& var : Dataset.Variables)
                var.Reserve(static_cast<std::int32_t>(room));
            std::int64_t count = 0;
            for (std::vector<std::string> fields; rows.Next(line, fields); ++count) {
                if (count == Dataset.Cases)
                    Refuse(name + " line " + ToString(line) + ": a row more than Cases, which is " +
                           ToString(Dataset.Cases));
                // Has to hold before the loop below, which uses the index of a field as the index
                // of its variable.
                if (fields.size() != header.size())
                    Refuse(name + " line " + ToString(line) + ": " + ToString(static_cast<std::int64_t>(fields.size())) +
                           " fields where there are " + ToString(static_cast<std::int64_t>(header.size())) + " variables");
                for (std::size_t c = 0; c < fields.size(); ++c)
                    ReadCell(Dataset.Variables[c], fields[c], [&] {
                        return name + " line " + ToString(line) + " column " + ToString(static_cast<std::int64_t>(c + 1)) +
                               " (" + Dataset.Variables[c].Name + ")";
                    });
            }
            if (count != Dataset.Cases)
                Refuse(name + ": " + ToString(count) + " rows where Cases is " + ToString(Dataset.Cases));
        } catch (const DumpText::EReadError& error) {
            Refuse(error.what());
        } catch (const std::bad_alloc&) {
            Refuse(name + ": too large to read into memory");
        }
    }

    // Where names the cell, made only for a refusal.
    template <typename TWhere>
    static void ReadCell(TFolderVariable& Var, const std::string& Cell, const TWhere& Where)
    {
        // Ends in the throwing Refuse, so the checks below need no return after calling it.
        auto refuse = [&](const std::string& Why) { Refuse(Where() + ": \"" + Cell + "\" " + Why); };
        switch (Var.Kind) {
        case 0: {
            if (Cell.empty()) {
                // An empty cell is the system-missing value, which the largest finite double
                // stands for throughout this code.
                Var.AppendNumber(std::numeric_limits<double>::max());
                return;
            }
            if (Var.DataType == 0)
                refuse("in a column without data (NODATA), which must be empty");
            if (Var.DataType == 10) {
                double value = 0;
                if (!ParseDecimal(Cell, value))
                    refuse("is no decimal number");
                // Accepted as a number, this value could not be told from an empty cell once it is
                // stored.
                if (value == std::numeric_limits<double>::max())
                    refuse("is the system-missing value, which only an empty cell gives");
                Var.AppendNumber(value);
                return;
            }
            std::int64_t value = 0;
            if (!ParseInteger(Cell, value))
                refuse("is no whole number");
            // Values reach the library as doubles, which carry integers exactly up to 2^53.
            if (value > (std::int64_t(1) << 53) || value < -(std::int64_t(1) << 53))
                refuse("lies beyond 2^53, which the library's values cannot carry exactly");
            if (Var.DataType != 9) {
                // The highest code of the width is not open to values. UINT8 gives (1 << 8) - 1 =
                // 255, so codes 0 to 254 are allowed; with a Base of 10 the cells may hold 10 to
                // 264. UINT4 leaves the codes 0 to 14.
                const std::uint64_t reserved = (std::uint64_t(1) << Bits(Var.DataType)) - 1;
                // The order of the two tests matters: once value is at least Base, the unsigned
                // difference is exact, even where a signed subtraction would overflow because Base
                // is far below zero.
                if (value < Var.Base ||
                    static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(Var.Base) >= reserved)
                    refuse("gives a code outside 0 to " + ToString(static_cast<std::int64_t>(reserved - 1)) +
                           " above the base value " + ToString(Var.Base));
            }
            Var.AppendNumber(static_cast<double>(value));
            return;
        }
        case 1: {
            const std::string ansi = FixedStringBytes(Cell, refuse);
            // Counted after the conversion, so a character of two bytes in UTF-8 that takes one in
            // the code page counts as one.
            if (ansi.size() > Var.Length)
                refuse("is longer than " + ToString(Var.Length) + " bytes");
            if (ansi.find('\0') != std::string::npos)
                refuse("holds a zero byte, which ends a fixed-string value");
            Var.AppendText(ansi);
            return;
        }
        case 2:
            if (!IsUTF8(Cell))
                refuse("is no UTF-8 text");
            // Dynamic strings stay in UTF-8 and have no length limit here; an empty cell is the
            // empty text.
            Var.AppendText(Cell);
            return;
        default: {
            // An empty cell leaves this date with nothing set, and it is appended in that state as
            // the cell's value.
            Utils::TDate date;
            if (!Cell.empty() && !ParseDate(Cell, date))
                refuse("is no date YYYY, YYYY-MM or YYYY-MM-DD from 1601 to 9999");
            Var.AppendDate(date);
            return;
        }
        }
    }

    std::string MSourceFolder;
    std::string MDataFolder;
    std::set<std::int32_t> MVariableIDs;
};

} // namespace

// The size of the column for that many cases in its encoded form. Reserve and AppendNumber size
// Column by it. For dynamic strings it counts one fixed-size entry a case and leaves out the
// texts, which are kept in TextBlocks.
std::int64_t TFolderVariable::ColumnBytes(std::int64_t Cases) const
{
    switch (Kind) {
    case 0:
        return PalvoroImpl::CaseEncoding::NumericColumnBytes(DataType, Cases);
    case 1:
        return Cases * Length;
    case 2:
        return Cases * PalvoroImpl::VariableFormat::DynamicEntrySize;
    default:
        return Cases * Utils::DateRecordBytes;
    }
}

// Sets capacity only; no value is added and ValueCount stays as it is. For dynamic strings only
// the list of ends is prepared, since the row count says nothing about the length of the texts.
void TFolderVariable::Reserve(std::int32_t Cases)
{
    if (Kind == 2)
        TextEnds.reserve(static_cast<std::size_t>(Cases));
    else
        Column.reserve(static_cast<std::size_t>(ColumnBytes(Cases)));
}

// True as soon as one of the variable's Missing rules covers the value. AppendNumber uses it to
// keep such values out of Low and High.
bool TFolderVariable::IsUserMissing(double Value) const
{
    for (const TFolderMissing& missing : Missing) {
        switch (missing.Code) {
        case 1:
            if (Value == missing.Value)
                return true;
            break;
        case 2:
            if (Value <= missing.Value)
                return true;
            break;
        case 3:
            if (Value >= missing.Value)
                return true;
            break;
        case 4:
            // Both bounds belong to the interval: with 97 to 99, the value 97 is missing and 96 is
            // not. The one-sided rules above include their bound as well.
            if (Value >= missing.Value && Value <= missing.High)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Adds the next case of a numeric variable. Missing has to be complete before the first call,
// because Low and High are settled value by value and not worked out again.
void TFolderVariable::AppendNumber(double Value)
{
    if (Kind != 0)
        Refuse(Name + ": a number for a variable that is not numeric");
    // ReadCell has tested its values already and names the cell when it refuses one. This test
    // holds for every caller, so nothing reaches the encoder that the type and base cannot carry.
    if (!PalvoroImpl::CaseEncoding::CanStore(DataType, Base, Value))
        Refuse(Name + ": " + TypeConversion::DoubleToShortestString(Value) + " cannot be stored in data type " +
               ToString(static_cast<std::int32_t>(DataType)) + " with base value " + ToString(Base));
    // The old count is the index of this case, and the raised count gives the bytes needed with it
    // included, so the size is taken after this line.
    const auto at = static_cast<std::size_t>(ValueCount++);
    // Two UINT4 cases share a byte: the second finds it there.
    const std::size_t bytes = static_cast<std::size_t>(ColumnBytes(ValueCount));
    if (bytes > Column.size())
        Column.resize(bytes);
    // A type whose column takes no bytes has nothing to encode, but the case has been counted
    // above.
    if (bytes > 0)
        PalvoroImpl::CaseEncoding::EncodeNumeric(reinterpret_cast<std::uint8_t*>(Column.data()), at, DataType, Base,
                                                 Value);
    // In Low and High this value means that no valid number has come so far, which is why both are
    // compared with it first.
    constexpr double sysMissing = std::numeric_limits<double>::max();
    // Missing values are encoded like others and leave only here, before the range. With 99
    // declared missing, the cells 5, 99 and 2 give a Low of 2 and a High of 5.
    if (Value == sysMissing || IsUserMissing(Value))
        return;
    if (Low == sysMissing || Value < Low)
        Low = Value;
    if (High == sysMissing || Value > High)
        High = Value;
}

void TFolderVariable::AppendText(const std::string& Text)
{
    if (Kind == 2) {
        // Offsets run on over all blocks as if the texts were one long string. The texts "ab", ""
        // and "c" give the ends 2, 2 and 3, and each text starts where the one before it ended.
        const std::uint64_t start = TextEnds.empty() ? 0 : TextEnds.back();
        if (!Text.empty() && (TextBlocks.empty() || Text.size() > TextBlocks.back().capacity() - TextBlocks.back().size())) {
            // A new block, twice the last up to a MiB (or the text's size): a full one is never
            // copied into a larger one, and a column of a few texts takes a few KiB.
            const std::size_t last = TextBlocks.empty() ? 2048 : TextBlocks.back().capacity();
            // Pushed together with the block, so that entry i of TextBlockStarts is the offset at
            // which TextBlocks[i] begins. TextAt relies on this pairing and on the starts rising,
            // which holds because a block is made only for a text that is not empty.
            TextBlockStarts.push_back(start);
            TextBlocks.emplace_back().reserve(std::max(std::min<std::size_t>(2 * last, std::size_t(1) << 20), Text.size()));
        }
        if (!Text.empty())
            TextBlocks.back() += Text;
        // An empty text adds an end equal to the previous one and no bytes. For this kind the
        // values are counted by the entries of TextEnds, and ValueCount is left alone.
        TextEnds.push_back(start + Text.size());
        return;
    }
    if (Kind != 1)
        Refuse(Name + ": a text for a variable that is neither a fixed nor a dynamic string");
    // Must come before the padding below, where Length minus the text's size would wrap around for
    // a longer text.
    if (Text.size() > Length)
        Refuse(Name + ": a value longer than " + ToString(Length) + " bytes");
    // Zero-padded: zero bytes are the empty value.
    Column += Text;
    // Every value takes exactly Length bytes, so value i begins at i * Length. With a Length of 5,
    // "ab" becomes a, b and three zero bytes.
    Column.append(Length - Text.size(), '\0');
    ++ValueCount;
}

// For dynamic strings only, with an Index from 0 to one less than the number of texts; neither is
// checked. The view points into TextBlocks, so it must not be used after the variable is gone.
std::string_view TFolderVariable::TextAt(std::int64_t Index) const
{
    const std::uint64_t start = Index == 0 ? 0 : TextEnds[static_cast<std::size_t>(Index - 1)];
    const std::uint64_t end = TextEnds[static_cast<std::size_t>(Index)];
    // Leaves before the search, since a column of nothing but empty texts has no block to find.
    if (start == end)
        return std::string_view();
    // The last block that starts at or before the text holds it whole.
    const auto block = std::upper_bound(TextBlockStarts.begin(), TextBlockStarts.end(), start) - 1;
    // With blocks that start at 0 and 4000, a text at 4100 finds no start above it, steps back to
    // the second block and is read from offset 100 there. The step back is valid because the first
    // block starts at 0.
    const std::string& bytes = TextBlocks[static_cast<std::size_t>(block - TextBlockStarts.begin())];
    return std::string_view(bytes).substr(static_cast<std::size_t>(start - *block), static_cast<std::size_t>(end - start));
}

// Appends one record of DateRecordBytes, whichever parts of the date are set, so the records can
// be reached by index.
void TFolderVariable::AppendDate(const Utils::TDate& Date)
{
    if (Kind != 3)
        Refuse(Name + ": a date for a variable that is no date");
    std::uint8_t record[Utils::DateRecordBytes];
    Utils::EncodeDateRecord(Date, record);
    Column.append(reinterpret_cast<const char*>(record), sizeof record);
    ++ValueCount;
    // A date without a year is stored and counted, but it cannot be placed in order and so stays
    // out of Earliest and Latest.
    if (!Date.HasYear())
        return;
    if (!Earliest || Date < *Earliest)
        Earliest = Date;
    if (!Latest || Date > *Latest)
        Latest = Date;
}

TCSVRows::TCSVRows(DumpText::TInputStream& In, std::string File) : MIn(In), MFile(std::move(File)) {}

// Next consumes bytes only through this method, so that the row's size and the last byte are kept
// in one place. Looking ahead with Peek counts nothing.
int TCSVRows::Get()
{
    const int c = MIn.Get();
    // The end of input does not overwrite the last real byte, which Next needs to tell why a
    // quoted field broke off.
    if (c >= 0)
        MLast = c;
    // Tested at each byte, so an overlong row is refused while it is being read and never held
    // whole. MWhy adds the caller's reason for the limit.
    if (++MRowBytes > MMaxBytes)
        Refuse(MFile + " line " + ToString(MRowLine) + ": the row is longer than " +
               ToString(static_cast<std::int64_t>(MMaxBytes)) + " bytes" + MWhy);
    return c;
}

// A file cut off within its last line would otherwise pass with a shortened value, so even the
// last row needs its line feed.
void TCSVRows::RefuseUnended() const
{
    Refuse(MFile + ": the last line does not end with a line feed");
}

// Reads one row into Fields, whose old content is dropped, and returns false only when the input
// ends where a row would begin. Line receives the line on which the row starts, which can be
// several lines above its end when quoted fields hold line feeds.
bool TCSVRows::Next(std::int64_t& Line, std::vector<std::string>& Fields, std::size_t MaxBytes,
                    const std::string& Why)
{
    Fields.clear();
    if (MIn.Peek() < 0)
        return false;
    Line = MLine;
    MRowLine = MLine;
    MRowBytes = 0;
    MMaxBytes = MaxBytes;
    MWhy = Why;
    for (;;) {
        std::string field;
        // A quote opens a quoted field only as the field's first byte; later in an unquoted field
        // it is refused.
        if (MIn.Peek() == '"') {
            Get();
            for (;;) {
                const int c = Get();
                if (c < 0) {
                    // The input ended inside the quotes. If its last byte was no line feed, the
                    // file is reported as cut off; otherwise the lines are whole and it is the
                    // closing quote that is absent.
                    if (MLast != '\n')
                        RefuseUnended();
                    Refuse(MFile + " line " + ToString(Line) + ": a quoted field does not end");
                }
                if (c == '"') {
                    // Two quotes in a row stand for one, and a single quote closes the field:
                    // "a""b" in quotes yields a"b.
                    if (MIn.Peek() == '"') {
                        field += static_cast<char>(Get());
                        continue;
                    }
                    break;
                }
                // A line feed inside quotes belongs to the value, but it still counts as a line,
                // so that later messages name the right one.
                if (c == '\n')
                    ++MLine;
                field += static_cast<char>(c);
            }
            const int next = MIn.Peek();
            if (next < 0)
                RefuseUnended();
            if (next != ',' && next != '\n')
                Refuse(MFile + " line " + ToString(MLine) + ": a quoted field is followed by text");
        } else {
            // Only a comma or a line feed ends the field. A carriage return is kept as part of it,
            // so in a file with CR LF line ends it shows up at the end of the last name in the
            // header.
            for (int c = MIn.Peek(); c >= 0 && c != ',' && c != '\n'; c = MIn.Peek()) {
                if (c == '"')
                    Refuse(MFile + " line " + ToString(MLine) + ": a double quote inside an unquoted field");
                field += static_cast<char>(Get());
            }
        }
        // There is one field more than there are commas: "a,,b" gives three with an empty one in
        // the middle, and an empty line gives a single empty field.
        Fields.push_back(std::move(field));
        const int end = Get();
        if (end == ',')
            continue;
        if (end < 0)
            RefuseUnended();
        ++MLine; // the line feed
        return true;
    }
}

// Splits a text already in memory by the same rules as a data file, giving each row with the line
// it starts on. The first row gets no special treatment, and rows may differ in their number of
// fields. An empty text gives no rows.
std::vector<std::pair<std::int64_t, std::vector<std::string>>> ParseCSV(const std::string& Text, const std::string& File)
{
    if (Text.rfind("\xEF\xBB\xBF", 0) == 0)
        Refuse(File + ": starts with a byte-order mark");
    if (!Text.empty() && Text.back() != '\n')
        Refuse(File + ": the last line does not end with a line feed");
    std::size_t at = 0;
    // Hands the text out in pieces of the size asked for and returns 0 once all of it has gone. It
    // refers to Text and at, which both live until the reader is done.
    DumpText::TInputStream in([&](char* Into, std::size_t Count) {
        const std::size_t n = std::min(Count, Text.size() - at);
        Text.copy(Into, n, at);
        at += n;
        return n;
    });
    TCSVRows reader(in, File);
    std::vector<std::pair<std::int64_t, std::vector<std::string>>> rows;
    std::int64_t line = 0;
    for (std::vector<std::string> fields; reader.Next(line, fields);)
        rows.emplace_back(line, fields);
    return rows;
}

TStudyFolder ReadStudyFolder(const std::string& SourceFolder, const std::string& DataFolder)
{
    // A reader is made anew for each call, as it keeps the variable IDs it has met. Nothing is
    // returned in part: either the whole study has passed, or an exception leaves this call.
    return TReader(SourceFolder, DataFolder).Read();
}

} // namespace StudyBuilder
