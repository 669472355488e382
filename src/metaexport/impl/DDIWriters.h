#pragma once
// The section writers of the codebook and the helpers they share. Each appends to the element
// it is given, in the order of its part of the codebook, and writes only what has content.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Vector.h"
#include "metaexport/DDIDocGenerator.h"
#include "varstatistics/Statistics.h"

namespace Utils {
class TDate;
}

namespace XML {
class TElement;
}

namespace Palvoro {
class TAccessConditions;
class TCategories;
class TCategory;
class TCitation;
class TContacts;
class TDataset;
class TFixedStringVar;
class THoldings;
class TKeywords;
class TLink;
class TLinkedText;
class TLinkedTextList;
class TMethodology;
class TNumericVar;
class TOtherMaterials;
class TStatisticsOptions;
class TStudyScope;
class TSummaryDataDescription;
class TTimeSpans;
class TUniverse;
class TVarGroupDef;
class TVarGroups;
class TVersion;
struct TMissing;
struct TStringMissing;
} // namespace Palvoro

namespace DDI {

// Helpers shared by every writer.

// Character data exactly as given: a text that the XML layer would collapse goes in as CDATA.
void SetExactText(XML::TElement* Element, const std::string& Text);
// A child holding Text exactly, also when Text is empty (then no character data).
XML::TElement* AddPlainTextElement(XML::TElement* Parent, const std::string& Name, const std::string& Text);
void AddTextElement(XML::TElement* Parent, const std::string& Name, const std::string& Text);
void AddExtLink(XML::TElement* Parent, const Palvoro::TLink& Link);
XML::TElement* AddLinkedTextElement(XML::TElement* Parent, const std::string& Name,
                                    const Palvoro::TLinkedText& Text, bool Force);
void AddLinkedTextListElements(XML::TElement* Parent, const std::string& Name, const Palvoro::TLinkedTextList& List);
bool IsIDChar(char C);
std::string MakeValidID(const std::string& Text);
// Whether Text can stand as an XML ID: it starts with a letter or "_".
bool StartsAsXMLName(const std::string& Text);
void GetWeights(const Palvoro::TDataset& Dataset, const std::set<std::int32_t>& WeightVars,
                Containers::TVector<double>& Weights);
// Frequencies and summary statistics: 3 decimals, no zero filling.
std::string FigureText(double Value);

// Universe and version statement.
void AddUniverse(XML::TElement* Parent, const Palvoro::TUniverse& Universe);
void AddVerStmt(XML::TElement* Parent, const Palvoro::TVersion& Version);

// Citation.
void AddCitation(const Palvoro::TStudy& Study, const TParams& Params, const std::string& IDText,
                 XML::TElement* Parent, const std::string& Name, const Palvoro::TCitation& Citation,
                 bool MainCitation);
void AddContacts(XML::TElement* Parent, const Palvoro::TContacts& Contacts);
void AddHoldings(XML::TElement* Parent, const Palvoro::THoldings& Holdings);
std::string ConvertCompileDate(const std::string& DateText);

// Document and study descriptions.
void AddDocDscr(const Palvoro::TStudy& Study, const TParams& Params, XML::TElement* Parent);
void AddStdyDscr(const Palvoro::TStudy& Study, const TParams& Params, const std::string& IDText,
                 XML::TElement* Parent);
// The IDNo of the study citation's title statement, in the active language.
std::string GetStudyCitationIDNo(const Palvoro::TStudy& Study);
void AddStdyInfo(const Palvoro::TStudyScope& Scope, XML::TElement* Parent);
void AddKeywords(const Palvoro::TKeywords& Keywords, XML::TElement* Parent, const std::string& Name);
void AddSumDscr(const Palvoro::TSummaryDataDescription& Description, XML::TElement* Parent);
void AddTimeSpans(XML::TElement* Parent, const std::string& Name, const Palvoro::TTimeSpans& Spans);
void AddTimeSpan(XML::TElement* Parent, const std::string& Name, const Utils::TDate& Start, const Utils::TDate& End,
                 const std::string& Cycle);
void AddMethod(const Palvoro::TMethodology& Methodology, XML::TElement* Parent);

// File descriptions.
void AddFileDscrs(const Palvoro::TStudy& Study, const std::string& DataFileExtension, const TParams& Params,
                  XML::TElement* Parent);
void AddFileDscr(const Palvoro::TStudy& Study, const Palvoro::TDataset& Dataset, const std::string& DataFileExtension,
                 const TParams& Params, XML::TElement* Parent);
bool IsRelationalDataset(const Palvoro::TDataset& Dataset);
std::string GetRecGrpText(const Palvoro::TDataset& Dataset);
std::string GetKeyVarText(const Palvoro::TDataset& Dataset);
std::string GetDDIFileName(const std::string& FileName, const std::string& Extension);

// The IDs of the codebook, unique in the whole document. Variables and datasets keep "V" and "F"
// with their IDs, the form every reference to them takes. Then the group IDs that are XML IDs as
// they stand, then the codebook's own ID, then the group IDs that need mending ("_" and their
// MakeValidID form): an ID already taken gets "_2", "_3", ... added.
// The codebook's ID text before it is made an XML ID; the study citation's IDNo falls back to it.
std::string GetPlainCodeBookID(const Palvoro::TStudy& Study);
class TCodebookIDs {
public:
    explicit TCodebookIDs(const Palvoro::TStudy& Study);
    const std::string& CodeBook() const { return MCodeBook; }
    const std::string& Group(const Palvoro::TVarGroupDef& Def) const;
    // True when a dataset of the study holds the variable, so that the codebook has its var.
    bool HasVar(std::int32_t ID) const { return MVars.count(ID) != 0; }

private:
    std::string MCodeBook;
    std::set<std::int32_t> MVars;
    std::map<const Palvoro::TVarGroupDef*, std::string> MGroups;
};
void AddVarGrps(XML::TElement* Parent, const Palvoro::TVarGroups& Groups, const TCodebookIDs& IDs);
void AddVarGrp(XML::TElement* Parent, const Palvoro::TVarGroupDef& Def, const TCodebookIDs& IDs);
std::string GetVarGroupTypeName(std::int32_t Type);
// The group's members that the codebook holds: a variable no dataset has is left out, as the tree
// and the pages leave it out.
std::string GetVarGroupVarRefs(const Palvoro::TVarGroupDef& Def, const TCodebookIDs& IDs);
std::string GetVarGroupSubGroupRefs(const Palvoro::TVarGroupDef& Def, const TCodebookIDs& IDs);
std::string GetVarIDRefs(const std::set<std::int32_t>& IDs);

// Missing values, categories, summary statistics.
void AddNumericMissing(XML::TElement* Element, const Palvoro::TMissing& Missing, bool Real);
void AddStringMissing(XML::TElement* Element, const Palvoro::TStringMissing& Missing);
// A numeric missing value's text: the double form, or for an integer column its exact 64-bit
// truncation.
std::string MissingValueText(double Value, bool Real);
// An integer column holds whole numbers only, so its missing values are what lies whole within
// them: a lower bound rounded up, an upper bound down, a single value only when it is whole.
// Nothing (nullopt) when no whole number is meant (a fraction, NaN, a bound at the far infinity).
enum class TMissingBound { Lower, Upper, Single };
std::optional<double> IntegerMissingBound(double Value, TMissingBound Bound);
void AddCategories(XML::TElement* Parent, const Palvoro::TCategories* Categories,
                   std::vector<Statistics::TCategoryFrequency> Frequencies, bool Weighted);
void AddHierarchicalCategories(XML::TElement* Parent, const Palvoro::TCategories& Categories,
                               std::vector<Statistics::TCategoryFrequency> Frequencies, bool Weighted);
void AddSumStats(XML::TElement* Parent, const Palvoro::TStatisticsOptions& Options,
                 Statistics::TSummaryStatistics Summary, bool KindFlag);
std::vector<Statistics::TCategoryFrequency> GetCategoryFrequencies(const Palvoro::TNumericVar& Variable,
                                                                   const Palvoro::TCategories& Categories);
std::vector<Statistics::TCategoryFrequency> GetStringCategoryFrequencies(const Palvoro::TFixedStringVar& Variable,
                                                                         const Palvoro::TCategories& Categories);

// The codebook's xml-lang: the code in lower case, left out when empty (empty is no language).
void AddCodeBookLanguage(XML::TElement* CodeBook, const std::string& Code);

// Variables, data description, other materials.
void GenerateDatasetVars(const Palvoro::TDataset& Dataset, const TParams& Params, XML::TElement* DataDscr);
void GenerateVar(XML::TElement* Parent, const Palvoro::TDataset& Dataset, int Index,
                 const Containers::TVector<double>* Weights, const TParams& Params);
void GenerateDataDscr(const Palvoro::TStudy& Study, const TParams& Params, const TCodebookIDs& IDs,
                      XML::TElement* Root);
void GenerateOtherMat(const Palvoro::TStudy& Study, XML::TElement* Root);

// Writes Document to FileName through a temporary file beside it, CR LF line ends, and only then
// renames it over FileName, so that an older file of that name stays when the write fails.
// Raises EMetaExportError (no new file left) when any step fails, or when FileName is a folder
// or a file its owner made read-only. Progress, where given, is stepped through the text as it
// is made and written, in a level of the write's own.
void WriteDocumentFile(const XML::TDocument& Document, const FileUtils::TFileName& FileName, bool NoIndentation,
                       Progress::TProgress* Progress = nullptr);
// Raises EMetaExportError with Refusal (the study's Palvoro::TStudy::OwnFileRefusal of the
// output) when there is one: the export would replace the study it is made of.
void RefuseOwnFile(const std::string& Refusal);

} // namespace DDI
