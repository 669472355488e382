// The var elements of the codebook's data description, one per variable of every dataset.
#include "core/TypeConversion.h"
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/extinfo/Missing.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/extinfo/StringMissing.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/Version.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/StatisticsOptions.h"
#include "palvoro/variables/Variable.h"
#include "palvoro/variables/VariableDocumentation.h"
#include "xml/Element.h"

namespace DDI {

namespace {

using Palvoro::TVariable;

// Takes 64 bits so that sums of two 32-bit values, such as the end position in AddLocation, arrive
// uncut.
std::string Int(std::int64_t Value) { return TypeConversion::ToString(Value); }

void AddVarAttributes(XML::TElement* Var, const Palvoro::TDataset& Dataset, const TVariable& Variable)
{
    // The prefix and number must match what TCodebookIDs reserves and what GetVarIDRefs and
    // GetVarGroupVarRefs write, or references to this variable break. The same goes for the "F" of
    // the files attribute.
    Var->AddAttribute("ID", "V" + Int(Variable.GetID()));
    Var->AddAttribute("name", Variable.GetName());
    if (Variable.IsWeightVariable())
        Var->AddAttribute("wgt", "wgt");
    if (const std::set<std::int32_t> weighting = Variable.GetWeighting(); !weighting.empty())
        Var->AddAttribute("wgt-var", GetVarIDRefs(weighting));
    Var->AddAttribute("files", "F" + Int(Dataset.GetID()));
    bool scale = false;
    // The type test guards the cast below it. Other types have no decimals to report and count as
    // discrete.
    if (Variable.GetType() == TVariable::NUMERIC) {
        const auto& numeric = static_cast<const Palvoro::TNumericVar&>(Variable);
        if (const std::int32_t decimals = numeric.GetDecimals(); !Palvoro::IsMissingInt(decimals))
            Var->AddAttribute("dcml", Int(decimals));
        scale = numeric.GetMeasureLevel() == 3;
    }
    Var->AddAttribute("intrvl", scale ? "contin" : "discrete");
}

// Writes position, width and record segment as far as they are known. Fixed and dynamic strings
// get a location even when none of the three is set, because a width can be given for them anyway.
void AddLocation(XML::TElement* Var, const TVariable& Variable)
{
    const std::int32_t start = Variable.GetStartPos();
    const std::int32_t width = Variable.GetWidth();
    const std::int32_t segment = Variable.GetRecSegNo();
    const bool hasStart = !Palvoro::IsMissingInt(start);
    const bool hasWidth = !Palvoro::IsMissingInt(width);
    const bool fixed = Variable.GetType() == TVariable::FIXED_STRING;
    const bool dynamic = Variable.GetType() == TVariable::DYNAMIC_STRING;
    if (!hasStart && !hasWidth && !fixed && !dynamic && Palvoro::IsMissingInt(segment))
        return;
    XML::TElement* location = Var->AddElement("location");
    if (hasStart)
        location->AddAttribute("StartPos", Int(start));
    if (hasWidth) {
        // Both come from the file: their sum may pass the 32-bit range.
        if (hasStart)
            location->AddAttribute("EndPos", Int(std::int64_t(start) + width - 1));
        location->AddAttribute("width", Int(width));
    } else if (fixed) {
        // A stored width takes precedence; the string's length stands in when there is none. No
        // EndPos is written in this case, even if the start is known.
        location->AddAttribute("width", Int(static_cast<const Palvoro::TFixedStringVar&>(Variable).GetLength()));
    } else if (dynamic) {
        location->AddAttribute("width", "255");
    }
    if (!Palvoro::IsMissingInt(segment))
        location->AddAttribute("RecSegNo", Int(segment));
}

// Writes the parts of the documentation that come before the value ranges. The order of the calls
// is the order of the elements in the document, so it must not be changed casually.
void AddDocumentationHead(XML::TElement* Var, const Palvoro::TVariableDocumentation& Documentation)
{
    AddTextElement(Var, "imputation", Documentation.GetImputation());
    AddTextElement(Var, "security", Documentation.GetSecurity());
    const Palvoro::TLinkedText embargo = Documentation.GetEmbargo();
    const Utils::TDate embargoDate = Documentation.GetEmbargoDate();
    // Either the text or the date is enough for an embargo element. With a date alone the text is
    // empty, yet the element has to exist because the date is attached to it.
    if (embargo.HasContent() || !Palvoro::IsMissingDate(embargoDate)) {
        XML::TElement* element = AddLinkedTextElement(Var, "embargo", embargo, true);
        if (!Palvoro::IsMissingDate(embargoDate)) {
            element->AddAttribute("date", embargoDate.ToString());
            element->AddAttribute("event", "notBefore");
        }
    }
    AddTextElement(Var, "respUnit", Documentation.GetResponseUnit());
    AddTextElement(Var, "anlysUnit", Documentation.GetAnalysisUnit());
    const std::string pre = Documentation.GetPreQuestion();
    const std::string literal = Documentation.GetLiteralQuestion();
    const std::string post = Documentation.GetPostQuestion();
    const std::string instructions = Documentation.GetInterviewerInstructions();
    // The qstn element is created just when one of its four parts has text, so an undocumented
    // question leaves no empty shell.
    if (!pre.empty() || !literal.empty() || !post.empty() || !instructions.empty()) {
        XML::TElement* question = Var->AddElement("qstn");
        AddTextElement(question, "preQTxt", pre);
        AddTextElement(question, "qstnLit", literal);
        AddTextElement(question, "postQTxt", post);
        AddTextElement(question, "ivuInstr", instructions);
    }
}

// An invalrng that received no child is removed: DDI requires one.
void DropIfEmpty(XML::TElement* Var, XML::TElement* Element)
{
    // After this call the caller must not use Element again, as it may have been removed from Var.
    if (Element->GetElementCount() == 0)
        Var->RemoveElement(Element);
}

// Writes the valid range, then the missing values, whose three slots are read in one of two ways:
// as an interval in slots 0 and 1 plus a separate value in slot 2, or as three independent
// entries.
void AddNumericRanges(XML::TElement* Var, const Palvoro::TNumericVar& Variable)
{
    const bool real = Variable.GetDataType() == Palvoro::TNumericVar::DOUBLE;
    const double min = Variable.GetMin();
    const double max = Variable.GetMax();
    // One known bound is enough; the other attribute is then left out and the range is open on
    // that side.
    if (!Palvoro::IsSysMissing(min) || !Palvoro::IsSysMissing(max)) {
        XML::TElement* range = Var->AddElement("valrng")->AddElement("range");
        if (real)
            range->AddAttribute("UNITS", "REAL");
        if (!Palvoro::IsSysMissing(min))
            range->AddAttribute("min", TypeConversion::DoubleToExportString(min));
        if (!Palvoro::IsSysMissing(max))
            range->AddAttribute("max", TypeConversion::DoubleToExportString(max));
    }
    const Palvoro::TMissing first = Variable.GetMissing(0);
    // NONE in the first slot is taken to mean that no missing values are defined, and the other
    // slots are not read.
    if (first.Type == Palvoro::TMissing::NONE)
        return;
    // Created before it is known whether a slot will yield a child, since the helpers need a
    // parent to write to. DropIfEmpty at the end takes it back if none did.
    XML::TElement* invalid = Var->AddElement("invalrng");
    if (first.Type == Palvoro::TMissing::INTERVAL) {
        const Palvoro::TMissing second = Variable.GetMissing(1);
        // From here these names hide the valid range above and hold the missing interval instead.
        // An empty optional means either an open side or a bound that matches no whole number; the
        // test for empty tells the two apart by looking at the stored value again.
        std::optional<double> min;
        std::optional<double> max;
        if (!Palvoro::IsSysMissing(first.Value))
            min = real ? first.Value : IntegerMissingBound(first.Value, TMissingBound::Lower);
        if (!Palvoro::IsSysMissing(second.Value))
            max = real ? second.Value : IntegerMissingBound(second.Value, TMissingBound::Upper);
        // On an integer column a bound that means no whole number, or bounds with none between
        // them, leave the interval out rather than calling valid values missing.
        const bool empty = !real && ((!Palvoro::IsSysMissing(first.Value) && !min) ||
                                     (!Palvoro::IsSysMissing(second.Value) && !max) || (min && max && *min > *max));
        if ((min || max) && !empty) {
            XML::TElement* range = invalid->AddElement("range");
            if (real)
                range->AddAttribute("UNITS", "REAL");
            if (min)
                range->AddAttribute("min", MissingValueText(*min, real));
            if (max)
                range->AddAttribute("max", MissingValueText(*max, real));
        }
        // The separate value is handled even when the interval was left out, so invalrng may still
        // be kept for its sake.
        AddNumericMissing(invalid, Variable.GetMissing(2), real);
    } else {
        for (std::int32_t i = 0; i < 3; ++i)
            AddNumericMissing(invalid, Variable.GetMissing(i), real);
    }
    DropIfEmpty(Var, invalid);
}

void AddStringRanges(XML::TElement* Var, const Palvoro::TFixedStringVar& Variable)
{
    // The first slot decides for the whole variable: if its type is not 1, the other two are not
    // looked at.
    if (Variable.GetMissing(0).Type != 1)
        return;
    XML::TElement* invalid = Var->AddElement("invalrng");
    for (std::int32_t i = 0; i < 3; ++i)
        AddStringMissing(invalid, Variable.GetMissing(i));
    DropIfEmpty(Var, invalid);
}

// Dates are declared as character data, with a format name and category that tell them from
// ordinary strings.
void AddVarFormat(XML::TElement* Var, TVariable::TType Type)
{
    XML::TElement* format = Var->AddElement("varFormat");
    format->AddAttribute("type", Type == TVariable::NUMERIC ? "numeric" : "character");
    if (Type == TVariable::DATE)
        format->AddAttribute("formatname", "Palvoro.date");
    format->AddAttribute("schema", "other");
    if (Type == TVariable::DATE)
        format->AddAttribute("category", "date");
}

} // namespace

// Writes one var element with its children in document order. Weights may be null, which means
// that no weighted figures are wanted; otherwise it must hold the weights for this very variable.
// Computing the statistics needs the variable's cases, so they may be released after this call but
// not before.
void GenerateVar(XML::TElement* Parent, const Palvoro::TDataset& Dataset, int Index,
                 const Containers::TVector<double>* Weights, const TParams& Params)
{
    const TVariable& variable = Dataset.GetVarAtIndex(Index);
    const TVariable::TType type = variable.GetType();
    XML::TElement* var = Parent->AddElement("var");
    AddVarAttributes(var, Dataset, variable);
    if (!Params.BriefVariables)
        AddLocation(var, variable);
    // Brief output ends after the label: no location, documentation, statistics or categories.
    AddPlainTextElement(var, "labl", variable.GetLabel());
    if (Params.BriefVariables)
        return;

    const Palvoro::TVariableDocumentation& documentation = variable.GetDocumentation();
    AddDocumentationHead(var, documentation);

    Statistics::TStatistics statistics;
    // Stays null for dynamic strings and dates, which have no category list here. Code further
    // down must test it, or first make sure that the type is numeric or fixed string.
    const Palvoro::TCategories* categories = nullptr;
    // Ranges are written at this point because they belong between the question and the
    // undocumented codes; the statistics are just computed here and written later.
    switch (type) {
    case TVariable::NUMERIC: {
        const Palvoro::TNumericVar& numeric = Dataset.GetNumericVarAtIndex(Index);
        AddNumericRanges(var, numeric);
        statistics = Statistics::GetNumericVarStatistics(numeric, Weights, false);
        categories = &numeric.GetCategories();
        break;
    }
    case TVariable::FIXED_STRING: {
        const Palvoro::TFixedStringVar& fixed = Dataset.GetFixedStringVarAtIndex(Index);
        AddStringRanges(var, fixed);
        statistics = Statistics::GetFixedStringVarStatistics(fixed, Weights);
        categories = &fixed.GetCategories();
        break;
    }
    case TVariable::DYNAMIC_STRING:
        statistics = Statistics::GetDynamicStringVarStatistics(Dataset.GetDynamicStringVarAtIndex(Index), Weights);
        break;
    case TVariable::DATE:
        statistics = Statistics::GetDateVarStatistics(Dataset.GetDateVarAtIndex(Index), Weights);
        break;
    }

    AddTextElement(var, "undocCod", documentation.GetUndocumentedCodes());
    AddUniverse(var, documentation.GetUniverse());
    AddTextElement(var, "TotlResp", documentation.GetTotalResponses());

    const Palvoro::TStatisticsOptions& options = variable.GetStatisticsOptions();
    AddSumStats(var, options, statistics.SummaryStatistics, type == TVariable::NUMERIC || type == TVariable::FIXED_STRING);

    AddTextElement(var, "txt", documentation.GetText());
    // The date is an attribute of stdCatgry, so a date without any standard-categories text is not
    // written.
    if (const Palvoro::TLinkedText standard = documentation.GetStdCategories(); standard.HasContent()) {
        XML::TElement* element = AddLinkedTextElement(var, "stdCatgry", standard, true);
        if (const Utils::TDate date = documentation.GetStdCategoriesDate(); !Palvoro::IsMissingDate(date))
            element->AddAttribute("date", date.ToString());
    }

    // Counted rows are used when there is something counted and the options ask for both
    // frequencies and valid cases. Otherwise the list falls back to the category definitions,
    // without counts.
    const bool useStatistics =
        statistics.CategoryStatistics.Total > 0 && options.GetFrequencies() && options.GetValid();
    // Concerns the category counts alone; AddSumStats decides about weighted summary figures from
    // the options by itself.
    bool weighted = Weights != nullptr && options.GetWeighted() && useStatistics;
    std::vector<Statistics::TCategoryFrequency> list;
    if (useStatistics) {
        list = statistics.CategoryStatistics.Frequencies;
    } else {
        weighted = false;
        // Dereferencing categories is fine in both branches, as the switch above has set it for
        // exactly these two types. For dynamic strings and dates the list stays empty and no
        // catgry is written.
        if (type == TVariable::NUMERIC)
            list = GetCategoryFrequencies(Dataset.GetNumericVarAtIndex(Index), *categories);
        else if (type == TVariable::FIXED_STRING)
            list = GetStringCategoryFrequencies(Dataset.GetFixedStringVarAtIndex(Index), *categories);
    }
    // Sorting shapes the flat output of AddCategories. A hierarchical list follows the order of
    // its categories instead.
    Statistics::SortFrequencies(list, options.GetSorting(), options.GetMissingAtEnd());
    if (!list.empty()) {
        // Hierarchical categories are nested by parent, which leaves out values without a
        // category; the flat form keeps them.
        if (categories != nullptr && categories->IsHierarchical())
            AddHierarchicalCategories(var, *categories, std::move(list), weighted);
        else
            AddCategories(var, categories, std::move(list), weighted);
    }

    AddTextElement(var, "codInstr", documentation.GetCodingInstructions());
    AddVerStmt(var, documentation.GetVersion());
    AddKeywords(documentation.GetConcepts(), var, "concept");
    AddVarFormat(var, type);
    AddLinkedTextElement(var, "notes", documentation.GetNotes(), false);
}

// Writes all variables of a dataset in order and reuses one weight vector between them. Progress
// advances by one per variable, in brief output too, so the expected total must be counted in
// variables.
void GenerateDatasetVars(const Palvoro::TDataset& Dataset, const TParams& Params, XML::TElement* DataDscr)
{
    Containers::TVector<double> weights;
    // Names the weighting variables that weights was last computed for. It starts empty, and an
    // empty weighting does not reach the comparison below, so the first weighted variable does
    // compute its weights.
    std::set<std::int32_t> lastWeighting;
    for (int i = 0; i < Dataset.VarCount(); ++i) {
        const TVariable& variable = Dataset.GetVarAtIndex(i);
        const std::set<std::int32_t> weighting = variable.GetWeighting();
        const Palvoro::TStatisticsOptions& options = variable.GetStatisticsOptions();
        const Containers::TVector<double>* used = nullptr;
        // Weights are fetched just when some weighted figure is asked for. Brief output needs
        // none, because GenerateVar returns before the statistics.
        if (!Params.BriefVariables && !weighting.empty() &&
            (options.GetWeighted() || options.GetMeanWeighted() || options.GetStdDevWeighted())) {
            // Neighbouring variables often share their weighting: for {7}, {7}, {7, 9} the weights
            // are computed twice, not three times. Both variables must change together, or a later
            // variable would be given the wrong weights.
            if (weighting != lastWeighting)
                GetWeights(Dataset, weighting, weights);
            lastWeighting = weighting;
            used = &weights;
        }
        GenerateVar(DataDscr, Dataset, i, used, Params);
        // Its statistics are taken: without this every variable's cases would stay in memory
        // until the document is written.
        variable.ReleaseCases();
        Params.SharedProgress->Step();
    }
}

// Groups come first, then the variables of each dataset. IDs must have been built from this same
// Study object, since it finds groups by the address of their definition.
void GenerateDataDscr(const Palvoro::TStudy& Study, const TParams& Params, const TCodebookIDs& IDs,
                      XML::TElement* Root)
{
    XML::TElement* description = Root->AddElement("dataDscr");
    AddVarGrps(description, Study.GetVarGroups(), IDs);
    for (int i = 0; i < Study.DatasetCount(); ++i)
        GenerateDatasetVars(Study.GetDatasetAtIndex(i), Params, description);
}

} // namespace DDI
