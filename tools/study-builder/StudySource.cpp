#include "study-builder/StudySource.h"

#include <charconv>
#include <limits>
#include <sstream>

#include "dump-text/DumpText.h"
#include "core/ToString.h"

namespace StudyBuilder {

namespace {

[[noreturn]] void Refuse(std::size_t Line, const std::string& Message)
{
    throw EStudySourceError(
        PALVORO_EXCEPTION_INFO(DumpText::ShowNul("Line " + TypeConversion::ToString(Line) + ": " + Message),
                               "ParseStudySource"));
}

std::vector<std::string> Words(const std::string& Line)
{
    std::istringstream in(Line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The text after the first N words of a line, leading blanks removed.
std::string RestAfter(const std::string& Line, std::size_t N)
{
    std::size_t position = 0;
    for (std::size_t i = 0; i < N; ++i) {
        position = Line.find_first_not_of(" \t", position);
        position = Line.find_first_of(" \t", position);
        if (position == std::string::npos)
            return std::string();
    }
    position = Line.find_first_not_of(" \t", position);
    return position == std::string::npos ? std::string() : Line.substr(position);
}

class TParser {
public:
    explicit TParser(const TLineSource& NextLine) : MNextLine(NextLine) {}

    TStudySource Parse()
    {
        TStudySource source;
        while (Next()) {
            const std::vector<std::string>& w = MWords;
            const std::string& key = w[0];
            if (key == "format-version")
                source.FormatVersion = Number<std::uint32_t>(1);
            else if (key == "reader-version")
                source.ReaderVersion = Number<std::uint32_t>(1);
            else if (key == "compatibility")
                source.Compatibility = Number<std::uint8_t>(1);
            else if (key == "status")
                source.Status = Number<std::uint8_t>(1);
            else if (key == "second-header-size") {
                source.SecondHeaderSize = Number<std::uint16_t>(1);
                if (source.SecondHeaderSize < 60)
                    Refuse(MLine, "the second header needs at least 60 bytes; patch the size field to test less");
            } else if (key == "recorded-size") {
                if (Word(1) == "auto")
                    source.RecordedSize.reset();
                else
                    source.RecordedSize = Number<std::int64_t>(1);
            } else if (key == "dataset-entry-size")
                source.DatasetEntrySize = Number<std::uint16_t>(1);
            else if (key == "psd-index" && Word(1) == "empty")
                source.EmptyPSDIndex = true;
            else if (key == "section") {
                const std::string name = Word(1);
                static const char* const names[] = {"DocDesc", "StudyDesc", "OtherMaterials", "VarGroups",
                                                    "ExternalResources", "ExtStudyInfo"};
                bool known = false;
                for (const char* n : names)
                    known = known || name == n;
                if (!known)
                    Refuse(MLine, "unknown section '" + name + "'");
                source.Sections[name] = Block(1);
            } else if (key == "block") {
                for (const auto& [label, block] : source.FreeBlocks)
                    if (label == Word(1))
                        Refuse(MLine, "a second block labelled '" + label + "'");
                source.FreeBlocks.emplace_back(Word(1), Block(1));
            } else if (key == "psd" || key == "psd-hex")
                source.ProgramSpecificData.push_back(PSD(key == "psd-hex"));
            else if (key == "dataset")
                source.Datasets.push_back(Dataset());
            else if (key == "patch")
                source.Patches.push_back(Patch());
            else
                Refuse(MLine, "unknown statement '" + key + "'");
        }
        return source;
    }

private:
    // Moves to the next statement; false at the end of the text.
    bool Next()
    {
        while (ReadLine(MText)) {
            MLine = MIndex;
            MWords = Words(MText);
            if (!MWords.empty() && MWords[0][0] != '#')
                return true;
        }
        return false;
    }

    const std::string& Word(std::size_t i) const
    {
        if (i >= MWords.size())
            Refuse(MLine, "'" + MWords[0] + "' needs more words");
        return MWords[i];
    }

    template <typename T>
    T NumberOf(const std::string& Text) const
    {
        const bool hex = Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
        const char* first = Text.data() + (hex ? 2 : 0);
        const char* last = Text.data() + Text.size();
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
        if (error != std::errc() || end != last || first == last)
            Refuse(MLine, "'" + Text + "' is not a number");
        if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            value > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            Refuse(MLine, "'" + Text + "' is out of range");
        return static_cast<T>(value);
    }

    template <typename T>
    T Number(std::size_t i) const
    {
        return NumberOf<T>(Word(i));
    }

    // The lines after the statement up to a line "end", joined by line feeds.
    std::string TextUpToEnd()
    {
        const std::size_t start = MLine;
        std::string text;
        bool first = true;
        for (std::string line; ReadLine(line);) {
            if (Words(line) == std::vector<std::string>{"end"})
                return text;
            if (!first)
                text += '\n';
            text += line;
            first = false;
        }
        Refuse(start, "no \"end\" after this statement");
    }

    // A BLOCK form whose name is word i.
    TBlockSource Block(std::size_t i)
    {
        TBlockSource block;
        const std::string form = i + 1 < MWords.size() ? MWords[i + 1] : std::string();
        if (form.empty()) {
            block.Kind = TBlockSource::ELEMENT;
            block.Content = TextUpToEnd();
        } else if (form == "text") {
            block.Kind = TBlockSource::TEXT;
            block.Content = TextUpToEnd();
        } else if (form == "hex") {
            block.Kind = TBlockSource::BYTES;
            block.Content = Hex(RestAfter(MText, i + 2));
        } else
            Refuse(MLine, "unknown block form '" + form + "'");
        return block;
    }

    std::string Hex(const std::string& Text) const
    {
        try {
            return ParseHex(Text);
        } catch (const EStudySourceError& error) {
            Refuse(MLine, error.what());
        }
    }

    // "version N", "reader N" from word i on; returns the index of the first other word.
    std::size_t VersionWords(std::size_t i, TPSDSource& PSD) const
    {
        while (i + 1 < MWords.size() && (MWords[i] == "version" || MWords[i] == "reader")) {
            (MWords[i] == "version" ? PSD.Version : PSD.ReaderVersion) = Number<std::int32_t>(i + 1);
            i += 2;
        }
        return i;
    }

    TPSDSource PSD(bool HexForm)
    {
        TPSDSource psd;
        psd.ID = Word(1);
        if (psd.ID.size() >= 64)
            Refuse(MLine, "a program-specific data identifier has at most 63 bytes");
        const std::size_t rest = VersionWords(2, psd);
        if (HexForm)
            psd.Data = Hex(RestAfter(MText, rest));
        else {
            if (rest != MWords.size())
                Refuse(MLine, "unexpected '" + MWords[rest] + "'");
            psd.Data = TextUpToEnd();
        }
        return psd;
    }

    TPatchSource Patch()
    {
        TPatchSource patch;
        patch.Label = Word(1);
        patch.Offset = Number<std::int64_t>(2);
        patch.Bytes = Hex(RestAfter(MText, 3));
        return patch;
    }

    static std::uint8_t KindOf(const std::string& Word, const TParser& Parser)
    {
        if (Word == "numeric")
            return 0;
        if (Word == "fixed")
            return 1;
        if (Word == "dynamic")
            return 2;
        if (Word == "date")
            return 3;
        return Parser.NumberOf<std::uint8_t>(Word);
    }

    TDatasetSource Dataset()
    {
        TDatasetSource dataset;
        dataset.ID = Number<std::uint32_t>(1);
        for (std::size_t i = 2; i < MWords.size(); i += 2) {
            const std::string& key = MWords[i];
            if (key == "cases")
                dataset.CaseCount = Number<std::uint32_t>(i + 1);
            else if (key == "capacity")
                dataset.CaseCapacity = Number<std::uint32_t>(i + 1);
            else if (key == "record-size")
                dataset.RecordSize = Number<std::uint16_t>(i + 1);
            else if (key == "var-count")
                dataset.VarCount = Number<std::uint32_t>(i + 1);
            else
                Refuse(MLine, "unknown dataset setting '" + key + "'");
        }
        const std::size_t start = MLine;
        while (Next()) {
            const std::string& key = MWords[0];
            if (key == "end")
                return dataset;
            if (key == "file-name") {
                const std::string name = RestAfter(MText, 1);
                if (name.find_first_of("<&") != std::string::npos)
                    Refuse(MLine, "write a file name with '<' or '&' as a filedesc block");
                dataset.FileDescription = TBlockSource{TBlockSource::ELEMENT,
                                                       "<FileDesc><FileName>" + name + "</FileName></FileDesc>"};
            } else if (key == "filedesc")
                dataset.FileDescription = Block(0);
            else if (key == "extinfo")
                dataset.ExtendedInfo = Block(0);
            else if (key == "var") {
                TVariableSource var;
                var.ID = Number<std::uint32_t>(1);
                var.Kind = KindOf(Word(2), *this);
                var.Name = Word(3);
                dataset.Variables.push_back(var);
            } else if (dataset.Variables.empty())
                Refuse(MLine, "'" + key + "' must follow a var");
            else
                VariableStatement(dataset.Variables.back());
        }
        Refuse(start, "dataset without \"end\"");
    }

    void VariableStatement(TVariableSource& Var)
    {
        const std::string& key = MWords[0];
        if (key == "label")
            Var.Label = RestAfter(MText, 1);
        else if (key == "data") {
            if (Var.Column.HasValues)
                Refuse(MLine, "a var has values or data, not both");
            Var.Data = Hex(RestAfter(MText, 1));
        }
        else if (key == "doc")
            Var.Documentation = Block(0);
        else if (key == "extvarinfo")
            Var.ExtendedInfo = Block(0);
        else if (key == "categories")
            Var.Categories = Block(0);
        else if (key == "field") {
            TFieldSource field;
            field.Offset = Number<std::int32_t>(1);
            field.Type = Word(2);
            field.Value = RestAfter(MText, 3);
            static const char* const types[] = {"u8", "u16", "u32", "i32", "u48", "i64", "f64", "hex"};
            bool known = false;
            for (const char* type : types)
                known = known || field.Type == type;
            if (!known)
                Refuse(MLine, "unknown field type '" + field.Type + "'");
            if (field.Value.empty())
                Refuse(MLine, "a field needs a value");
            if (field.Type == "hex")
                field.Value = Hex(field.Value);
            Var.Fields.push_back(field);
        } else {
            bool known = false;
            try {
                known = ParseColumnStatement(key, RestAfter(MText, 1), Var.Kind, Var.Column);
            } catch (const EStudySourceError& error) {
                Refuse(MLine, error.what());
            }
            if (!known)
                Refuse(MLine, "unknown statement '" + key + "'");
            if (Var.Column.HasValues && Var.Data)
                Refuse(MLine, "a var has values or data, not both");
        }
    }

    // The next line of the description, without its line end; false at the end.
    bool ReadLine(std::string& Line)
    {
        if (!MNextLine(Line))
            return false;
        ++MIndex;
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        return true;
    }

    // Read in turn: the description is never held whole beside what is made of it.
    const TLineSource& MNextLine;
    std::size_t MIndex = 0;
    std::size_t MLine = 0;
    std::string MText;
    std::vector<std::string> MWords;
};

} // namespace

std::string ParseHex(const std::string& Text)
{
    std::string digits;
    for (char c : Text)
        if (c != ' ' && c != '\t')
            digits += c;
    auto value = [&](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        throw EStudySourceError(
            PALVORO_EXCEPTION_INFO(DumpText::ShowNul("'" + Text + "' is not hex bytes"), "ParseHex"));
    };
    if (digits.size() % 2 != 0)
        throw EStudySourceError(
            PALVORO_EXCEPTION_INFO(DumpText::ShowNul("'" + Text + "' has an odd number of hex digits"), "ParseHex"));
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(value(digits[i]) * 16 + value(digits[i + 1]));
    return bytes;
}

TStudySource ParseStudySource(const std::string& Text)
{
    std::size_t at = 0;
    const TLineSource next = [&](std::string& Line) {
        if (at >= Text.size())
            return false;
        std::size_t end = Text.find('\n', at);
        if (end == std::string::npos)
            end = Text.size();
        Line.assign(Text, at, end - at);
        at = end + 1;
        return true;
    };
    return TParser(next).Parse();
}

TStudySource ParseStudySource(const TLineSource& NextLine)
{
    return TParser(NextLine).Parse();
}

} // namespace StudyBuilder
