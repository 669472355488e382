/*
 * Translates between two-letter codes and English names through two maps that mirror each other.
 * The constant rows fill the map by code, and that map is then inverted into the map by name, so a
 * language is added in one place only. A single converter, built at the first call and constant
 * from then on, serves the free functions at the end, which merely forward to it. Old spellings
 * stay outside both maps: they are accepted as input but are never listed or returned.
 */
#include "translation/LanguageCodes.h"

#include <map>

#include "core/Assert.h"
#include "core/StringUtils.h"

namespace Language {

namespace {

struct TRow {
    const char* Code;
    const char* Name;
};

// The two-letter codes of the 1988 edition of the standard (IN, IW, JI, not ID, HE, YI), and NN.
constexpr TRow Rows[] = {
    {"AA", "Afar"},
    {"AB", "Abkhazian"},
    {"AF", "Afrikaans"},
    {"AM", "Amharic"},
    {"AR", "Arabic"},
    {"AS", "Assamese"},
    {"AY", "Aymara"},
    {"AZ", "Azerbaijani"},
    {"BA", "Bashkir"},
    {"BE", "Byelorussian"},
    {"BG", "Bulgarian"},
    {"BH", "Bihari"},
    {"BI", "Bislama"},
    {"BN", "Bengali"},
    {"BO", "Tibetan"},
    {"BR", "Breton"},
    {"CA", "Catalan"},
    {"CO", "Corsican"},
    {"CS", "Czech"},
    {"CY", "Welsh"},
    {"DA", "Danish"},
    {"DE", "German"},
    {"DZ", "Bhutani"},
    {"EL", "Greek"},
    {"EN", "English"},
    {"EO", "Esperanto"},
    {"ES", "Spanish"},
    {"ET", "Estonian"},
    {"EU", "Basque"},
    {"FA", "Persian"},
    {"FI", "Finnish"},
    {"FJ", "Fiji"},
    {"FO", "Faeroese"},
    {"FR", "French"},
    {"FY", "Frisian"},
    {"GA", "Irish"},
    {"GD", "Gaelic"},
    {"GL", "Galician"},
    {"GN", "Guarani"},
    {"GU", "Gujarati"},
    {"HA", "Hausa"},
    {"HI", "Hindi"},
    {"HR", "Croatian"},
    {"HU", "Hungarian"},
    {"HY", "Armenian"},
    {"IA", "Interlingua"},
    {"IE", "Interlingue"},
    {"IK", "Inupiak"},
    {"IN", "Indonesian"},
    {"IS", "Icelandic"},
    {"IT", "Italian"},
    {"IW", "Hebrew"},
    {"JA", "Japanese"},
    {"JI", "Yiddish"},
    {"JW", "Javanese"},
    {"KA", "Georgian"},
    {"KK", "Kazakh"},
    {"KL", "Greenlandic"},
    {"KM", "Cambodian"},
    {"KN", "Kannada"},
    {"KO", "Korean"},
    {"KS", "Kashmiri"},
    {"KU", "Kurdish"},
    {"KY", "Kirghiz"},
    {"LA", "Latin"},
    {"LN", "Lingala"},
    {"LO", "Laothian"},
    {"LT", "Lithuanian"},
    {"LV", "Latvian"},
    {"MG", "Malagasy"},
    {"MI", "Maori"},
    {"MK", "Macedonian"},
    {"ML", "Malayalam"},
    {"MN", "Mongolian"},
    {"MO", "Moldavian"},
    {"MR", "Marathi"},
    {"MS", "Malay"},
    {"MT", "Maltese"},
    {"MY", "Burmese"},
    {"NA", "Nauru"},
    {"NE", "Nepali"},
    {"NL", "Dutch"},
    {"NN", "Norwegian Nynorsk"},
    {"NO", "Norwegian"},
    {"OC", "Occitan"},
    {"OM", "Oromo"},
    {"OR", "Oriya"},
    {"PA", "Punjabi"},
    {"PL", "Polish"},
    {"PS", "Pashto"},
    {"PT", "Portuguese"},
    {"QU", "Quechua"},
    {"RM", "Rhaeto-Romance"},
    {"RN", "Kirundi"},
    {"RO", "Romanian"},
    {"RU", "Russian"},
    {"RW", "Kinyarwanda"},
    {"SA", "Sanskrit"},
    {"SD", "Sindhi"},
    {"SG", "Sango"},
    {"SH", "Serbo-Croatian"},
    {"SI", "Singhalese"},
    {"SK", "Slovak"},
    {"SL", "Slovenian"},
    {"SM", "Samoan"},
    {"SN", "Shona"},
    {"SO", "Somali"},
    {"SQ", "Albanian"},
    {"SR", "Serbian"},
    {"SS", "Siswati"},
    {"ST", "Sesotho"},
    {"SU", "Sundanese"},
    {"SV", "Swedish"},
    {"SW", "Swahili"},
    {"TA", "Tamil"},
    {"TE", "Telugu"},
    {"TG", "Tajik"},
    {"TH", "Thai"},
    {"TI", "Tigrinya"},
    {"TK", "Turkmen"},
    {"TL", "Tagalog"},
    {"TN", "Setswana"},
    {"TO", "Tonga"},
    {"TR", "Turkish"},
    {"TS", "Tsonga"},
    {"TT", "Tatar"},
    {"TW", "Twi"},
    {"UK", "Ukrainian"},
    {"UR", "Urdu"},
    {"UZ", "Uzbek"},
    {"VI", "Vietnamese"},
    {"VO", "Volapuk"},
    {"WO", "Wolof"},
    {"XH", "Xhosa"},
    {"YO", "Yoruba"},
    {"ZH", "Chinese"},
    {"ZU", "Zulu"},
};

// Earlier spellings of three names, still accepted from callers that kept them.
constexpr TRow OldSpellings[] = {{"TE", "Tegulu"}, {"SG", "Sangro"}, {"SU", "Sudanese"}};

// Both maps are complete when the constructor returns, and the public methods are const, so no
// caller can see a half-filled table.
class TLanguageCodeConverter {
public:
    TLanguageCodeConverter()
    {
        FillCodeTable();
        // Reads the map filled by the call above; in the opposite order the name table would stay
        // empty.
        BuildNameConversionTable();
    }

    std::vector<Unicode::TUnicode> GetLanguageNames() const
    {
        std::vector<Unicode::TUnicode> names;
        names.reserve(MNameConversionTable.size());
        // The map's key order sorts the list, whatever the order of the rows: "Abkhazian" comes
        // before "Afar" although AA precedes AB.
        for (const auto& [name, code] : MNameConversionTable)
            names.push_back(name);
        return names;
    }

    std::string LanguageNameToCode(const Unicode::TUnicode& Name) const
    {
        auto i = MNameConversionTable.find(Name);
        if (i == MNameConversionTable.end()) {
            // Tried only after the current names fail. "Sangro" is found here and gives "SG", the
            // code that "Sango" gives through the map.
            for (const TRow& row : OldSpellings)
                if (StringsEqual(Name, row.Name))
                    return row.Code;
        }
        // The loop above returns on a match and never moves i, so i is still at the end here only
        // if neither the map nor the old spellings hold Name.
        if (i == MNameConversionTable.end())
            Shell::_assert("i!=MNameConversionTable.end()", __FILE__, __LINE__);
        return i->second;
    }

    Unicode::TUnicode LanguageCodeToName(const std::string& Code) const
    {
        // The keys are upper case, so "de" is looked up as "DE" and gives "German". A miss returns
        // Code itself, not its upper-case form: "xx" stays "xx".
        const auto i = MCodeConversionTable.find(ToUpper(Code));
        return i == MCodeConversionTable.end() ? Unicode::TUnicode(Code) : i->second;
    }

private:
    void FillCodeTable()
    {
        // Assignment through the index means that a code entered twice would silently keep the
        // later row's name.
        for (const TRow& row : Rows)
            MCodeConversionTable[row.Code] = Unicode::TUnicode(std::string(row.Name));
    }

    void BuildNameConversionTable()
    {
        // Names must be unique among the rows. Two codes sharing a name would leave one entry,
        // holding the code that sorts last, and GetLanguageNames would come out one shorter.
        for (const auto& [code, name] : MCodeConversionTable)
            MNameConversionTable[name] = code;
    }

    std::map<std::string, Unicode::TUnicode> MCodeConversionTable;
    std::map<Unicode::TUnicode, std::string> MNameConversionTable;
};

// The local static is built once, on first use, even when several threads arrive together, and
// does not depend on the start-up order of other sources.
const TLanguageCodeConverter& Converter()
{
    static const TLanguageCodeConverter converter;
    return converter;
}

} // namespace

std::vector<Unicode::TUnicode> GetLanguageNames() { return Converter().GetLanguageNames(); }

std::string LanguageNameToCode(const Unicode::TUnicode& Name) { return Converter().LanguageNameToCode(Name); }

Unicode::TUnicode LanguageCodeToName(const std::string& Code) { return Converter().LanguageCodeToName(Code); }

} // namespace Language
