/*
 * Makes a study folder of invented data in memory, ready for BuildStudyFromFolder. MakeMixedFolder
 * sets up each variable by its number modulo MixedKinds, and the fill functions repeat that
 * modulo, so a change of kinds has to be made in both places. The variety comes from Mix, which
 * keeps no state; a changed constant there changes the bytes of every export made from this data.
 */
#include "study-builder/MixedStudy.h"

#include <memory>
#include <string>

#include "palvoro/extinfo/MissingValues.h"
#include "xml/Element.h"

namespace StudyBuilder {

namespace {

// The casts come before the products because unsigned arithmetic wraps by definition, where signed
// products could overflow. Mix(0, 0) is 0.
std::uint32_t Mix(std::int32_t Case, std::int32_t Variable)
{
    std::uint32_t r = std::uint32_t(Case) * 2654435761u ^ std::uint32_t(Variable) * 40503u;
    r ^= r >> 15;
    return r * 2246822519u;
}

std::unique_ptr<XML::TElement> CodeLabels()
{
    auto categories = std::make_unique<XML::TElement>("Categories");
    const char* const labels[] = {"Never", "Seldom", "Sometimes", "Often", "Always"};
    // "Never" gets 1 and "Always" 5; with the 9 below these are exactly the codes FillNumbers
    // makes for kind 5.
    for (int k = 0; k < 5; ++k) {
        XML::TElement* category = categories->AddElement("Category");
        category->AddAttribute("Value", std::to_string(k + 1));
        category->AddAttribute("Label", labels[k]);
    }
    XML::TElement* refused = categories->AddElement("Category");
    refused->AddAttribute("Value", "9");
    refused->AddAttribute("Label", "Refused");
    return categories;
}

void FillNumbers(TFolderVariable& Variable, std::int32_t Cases, std::int32_t Index)
{
    const std::int32_t kind = Index % MixedKinds;
    Variable.Reserve(Cases);
    for (std::int32_t c = 0; c < Cases; ++c) {
        const std::uint32_t r = Mix(c, Index);
        double value = 0;
        switch (kind) {
        case 0: value = double(r % 200); break;
        // Gives -100 to 59899, which the base of -100 set in MakeMixedFolder turns into 0 to
        // 59999.
        case 1: value = double(r % 60000) - 100; break;
        case 2: value = double(r % 4000000); break;
        // The signed cast comes before the subtraction, or small remainders would wrap to huge
        // values. The range is -1000 to 999.999, in steps that three decimals show in full.
        case 3: value = double(std::int64_t(r % 2000000) - 1000000) / 1000.0; break;
        // Runs from -8000000000000 to at most 9605070942205, beyond 32 bits yet below 2^53, so a
        // double holds each value exactly.
        case 4: value = double(std::int64_t(r) * 4099 - 8000000000000LL); break;
        default: value = r % 23 == 0 ? 9 : double(1 + r % 5); break;
        }
        // Adding Index staggers the missing cases: variable 0 has them at cases 0 and 97, variable
        // 3 at 94 and 191.
        Variable.AppendNumber((c + Index) % 97 == 0 ? Palvoro::GetSysMissing() : value);
    }
}

void FillTexts(TFolderVariable& Variable, std::int32_t Cases, std::int32_t Index)
{
    // The longest code has 6 bytes and the digits made below at most 5, so all fit the length of
    // 6; the longest of wide has 11 for a length of 12.
    static const char* const codes[] = {"ab", "", "  lead", "zz", "q\"t", "x;y", "Z", "00917"};
    static const char* const wide[] = {"alpha beta", "tab\there", "semi; colon", "", "say \"hi\"", "x"};
    static const char* const notes[] = {"hello", "\xc3\xb8re \xc3\x86\xc3\x98", "say \"hi\", then go",
                                        "  padded  ", "tab\there", "a longer note of a few words"};
    const std::int32_t kind = Index % MixedKinds;
    Variable.Reserve(Cases);
    for (std::int32_t c = 0; c < Cases; ++c) {
        const std::uint32_t r = Mix(c, Index);
        // Stays empty for about 15 in 16 dynamic texts. Notes are picked by r >> 8 because r is a
        // multiple of 16 there, so r % 6 could only be 0, 2 or 4.
        std::string text;
        if (kind == 6)
            text = r % 5 == 0 ? std::to_string(r % 100000) : codes[r % 8];
        else if (kind == 7)
            text = wide[r % 6];
        else if (r % 16 == 0)
            text = r % 64 == 0 ? std::string(40 + r % 200, char('a' + r % 26)) : notes[(r >> 8) % 6];
        Variable.AppendText(text);
    }
}

} // namespace

TStudyFolder MakeMixedFolder(std::int32_t Cases, std::int32_t Variables)
{
    TStudyFolder folder;
    TFolderDataset dataset;
    dataset.ID = 1;
    dataset.Name = "mixed";
    dataset.Cases = Cases;
    dataset.FileDescription = std::make_unique<XML::TElement>("FileDesc");
    dataset.FileDescription->AddElement("FileName", "mixed");
    // Indexed by kind, so entry k must be able to store what case k of FillNumbers makes.
    static const std::uint8_t numericTypes[] = {3, 4, 6, 10, 9, 3};
    for (std::int32_t v = 0; v < Variables; ++v) {
        const std::int32_t kind = v % MixedKinds;
        TFolderVariable variable;
        variable.ID = v + 1;
        variable.Label = "Variable " + std::to_string(v + 1);
        if (kind <= 5) {
            variable.Name = (kind == 5 ? "C" : "N") + std::to_string(v + 1);
            variable.Kind = 0;
            variable.DataType = numericTypes[kind];
            variable.Base = kind == 1 ? -100 : 0;
            variable.Decimals = std::uint8_t(kind == 3 ? 3 : 0);
            if (kind == 5) {
                variable.Measure = 1;
                variable.Missing.push_back(TFolderMissing{1, 9, 0, ""});
                variable.Categories = CodeLabels();
            }
            // Type, base and missing values are set before this, since appending is given the
            // number alone.
            FillNumbers(variable, Cases, v);
        } else if (kind <= 7) {
            variable.Name = "F" + std::to_string(v + 1);
            variable.Kind = 1;
            variable.Length = kind == 6 ? 6 : 12;
            // "zz" is also one of the codes in FillTexts, so the column can hold user-missing
            // texts.
            if (kind == 6)
                variable.Missing.push_back(TFolderMissing{1, 0, 0, "zz"});
            FillTexts(variable, Cases, v);
        } else if (kind == 8) {
            variable.Name = "T" + std::to_string(v + 1);
            variable.Kind = 2;
            FillTexts(variable, Cases, v);
        } else {
            variable.Name = "D" + std::to_string(v + 1);
            variable.Kind = 3;
            variable.Reserve(Cases);
            for (std::int32_t c = 0; c < Cases; ++c) {
                const std::uint32_t r = Mix(c, v);
                Utils::TDate date;
                // Other cases keep the empty date. Days stop at 28, so each one exists in every
                // month.
                if (r % 31 != 0)
                    date.Set(std::int32_t(1940 + r % 80), std::int32_t(1 + (r >> 7) % 12), std::int32_t(1 + (r >> 11) % 28));
                variable.AppendDate(date);
            }
        }
        dataset.Variables.push_back(std::move(variable));
    }
    folder.Datasets.push_back(std::move(dataset));
    return folder;
}

} // namespace StudyBuilder
