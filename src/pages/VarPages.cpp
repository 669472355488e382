/*
 * Builds the HTML pages for one variable or one dataset as strings: each page function opens a
 * frame on a local stream, writes blocks in display order and closes the frame. The variable
 * information page has its order fixed in code, while the other pages walk a tab group of the
 * first template and resolve each item's ID through the edit manager. Study text is turned into
 * HTML before it reaches the block writers, which receive finished markup. The content of a
 * file-description tab is written without a frame, so the whole page and the single-tab page share
 * it.
 */
#include "pages/VarPages.h"

#include <sstream>

#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/extinfo/Missing.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/extinfo/StringMissing.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/Variable.h"
#include "translation/ProgramKeys.h"

namespace Pages {

namespace Program = Translation::Keys::Program;
using Templates::TStudyPointer;

namespace {

// The missing-integer marker means no value: the whole block goes, label included, so the marker
// never shows up as a number.
void WriteNumber(std::ostream& Out, const TLabelDBs& DBs, const Translation::Keys::TKey& Key, std::int32_t Value)
{
    if (!Palvoro::IsMissingInt(Value))
        WriteFieldBlock(Out, DBs, Key, std::to_string(Value));
}

// "<=" is text on a page, not the start of a tag.
std::string MissingText(const Palvoro::TMissing& Missing)
{
    return TextToHTMLUTF8(MissingTypeToText(Missing.Type) + ValueToString(Missing.Value));
}

// The type in slot 0 decides how slot 1 is read: after INTERVAL, slots 0 and 1 are the two bounds
// of one range and slot 2 may add a single value; otherwise each slot is a value of its own.
void WriteNumericMissing(std::ostream& Out, const TLabelDBs& DBs, const Palvoro::TNumericVar& Variable)
{
    const Palvoro::TMissing first = Variable.GetMissing(0);
    // Returning before the heading is written keeps a variable without missing values from showing
    // a bare heading.
    if (first.Type == Palvoro::TMissing::NONE)
        return;
    WriteHeadingLine(Out, LabelHTML(DBs.Program, Program::VIH_MISSING_VALUES));
    const Palvoro::TMissing second = Variable.GetMissing(1);
    const Palvoro::TMissing third = Variable.GetMissing(2);
    // Bounds that print as 7 and 9 give the one line "7..9". The type of slot 1 is not looked at
    // here, since it only carries the upper bound.
    if (first.Type == Palvoro::TMissing::INTERVAL) {
        WriteValueLine(Out, ValueToString(first.Value) + ".." + ValueToString(second.Value));
        if (third.Type != Palvoro::TMissing::NONE)
            WriteValueLine(Out, MissingText(third));
        // Without this return the two bounds would be listed again below as single values.
        return;
    }
    WriteValueLine(Out, MissingText(first));
    // The tests are nested, so the list ends at the first empty slot: a value in slot 2 behind an
    // empty slot 1 is not shown.
    if (second.Type != Palvoro::TMissing::NONE) {
        WriteValueLine(Out, MissingText(second));
        if (third.Type != Palvoro::TMissing::NONE)
            WriteValueLine(Out, MissingText(third));
    }
}

// Same layout as the numeric list but without ranges: type 0 marks an empty slot, and the first
// empty slot ends the list. The bytes become UTF-8 before the HTML conversion, which expects
// UTF-8.
void WriteStringMissing(std::ostream& Out, const TLabelDBs& DBs, const Palvoro::TFixedStringVar& Variable)
{
    // Fixed-string values are ANSI bytes.
    const auto text = [&](int Index) { return TextToHTMLUTF8(Unicode::AnsiToUTF8(Variable.GetMissing(Index).Text)); };
    if (Variable.GetMissing(0).Type == 0)
        return;
    WriteHeadingLine(Out, LabelHTML(DBs.Program, Program::VIH_MISSING_VALUES));
    WriteValueLine(Out, text(0));
    if (Variable.GetMissing(1).Type != 0) {
        WriteValueLine(Out, text(1));
        if (Variable.GetMissing(2).Type != 0)
            WriteValueLine(Out, text(2));
    }
}

} // namespace

// Properties held by the base class are read through one reference; those of a single kind need
// the typed getters, which may be called only after the type has been checked.
std::string GetVarInfoAsHTML(TStudyPointer Study, int VarID, const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetVarInfoAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    const Palvoro::TVariable& variable = Study->GetVar(VarID);
    WriteFieldBlock(out, DBs, Program::VIH_NAME, TextToHTMLUTF8(variable.GetName()));
    // The name is written in every case, but an empty label leaves out its block.
    if (!variable.GetLabel().empty())
        WriteFieldBlock(out, DBs, Program::VIH_LABEL, TextToHTMLUTF8(variable.GetLabel()));
    const int type = variable.GetType();
    WriteFieldBlock(out, DBs, Program::VIH_TYPE, VarTypeToString(type, DBs));
    // With a single dataset the file name would tell nothing apart, so it appears only from two
    // datasets on.
    if (Study->DatasetCount() > 1)
        WriteFieldBlock(out, DBs, Program::VIH_DATASET,
                        TextToHTMLUTF8(variable.GetDataset().GetFileDescription().GetFileName()));
    // Kinds other than fixed string and numeric take neither branch and show just the common
    // properties.
    if (type == Palvoro::TVariable::FIXED_STRING) {
        const Palvoro::TFixedStringVar& fixed = Study->GetFixedStringVar(VarID);
        WriteFieldBlock(out, DBs, Program::VIH_STRING_LENGTH, std::to_string(fixed.GetLength()));
        WriteStringMissing(out, DBs, fixed);
    } else if (type == Palvoro::TVariable::NUMERIC) {
        const Palvoro::TNumericVar& numeric = Study->GetNumericVar(VarID);
        WriteNumericMissing(out, DBs, numeric);
        WriteNumber(out, DBs, Program::VIH_DECIMALS, numeric.GetDecimals());
        WriteFieldBlock(out, DBs, Program::VIH_IMPLICIT_DECIMALS, BoolToHTML(numeric.GetImplicitDecimals(), DBs));
    }
    WriteFieldBlock(out, DBs, Program::VIH_MEASURE, MeasureToString(variable.GetMeasureLevel(), DBs));
    WriteNumber(out, DBs, Program::VIH_POSITION, variable.GetStartPos());
    WriteNumber(out, DBs, Program::VIH_WIDTH, variable.GetWidth());
    WriteNumber(out, DBs, Program::VIH_RECORD, variable.GetRecSegNo());
    // The set holds variable IDs, not names, so each is looked up across the whole study and the
    // lines come in ascending ID order. A variable that has weights lists them in place of the
    // block telling whether it is a weight itself.
    const std::set<std::int32_t> weights = variable.GetWeighting();
    if (!weights.empty()) {
        WriteHeadingLine(out, LabelHTML(DBs.Program, Program::VIH_WEIGHTS));
        for (const std::int32_t weight : weights)
            WriteValueLine(out, TextToHTMLUTF8(Study->GetVar(weight).GetName()));
    } else
        WriteFieldBlock(out, DBs, Program::VIH_IS_WEIGHT_VARIABLE, BoolToHTML(variable.IsWeightVariable(), DBs));
    WriteFieldBlock(out, DBs, Program::VIH_IS_TIME_VARIABLE, BoolToHTML(variable.IsTemporal(), DBs));
    // The geographical flag belongs to the typed classes, so the type is tested a second time
    // here, which keeps the block at the end of the page.
    if (type == Palvoro::TVariable::NUMERIC)
        WriteFieldBlock(out, DBs, Program::VIH_IS_GEOGRAPHICAL, BoolToHTML(Study->GetNumericVar(VarID).IsGeographical(), DBs));
    else if (type == Palvoro::TVariable::FIXED_STRING)
        WriteFieldBlock(out, DBs, Program::VIH_IS_GEOGRAPHICAL,
                        BoolToHTML(Study->GetFixedStringVar(VarID).IsGeographical(), DBs));
    WriteFrameClosing(out);
    return out.str();
}

// An item is written only if its kind is handled, its binding casts to the class that kind needs,
// and its value is not empty. Tabs leave no mark of their own, so a template without usable items
// gives an empty frame.
std::string GetVarDocAsHTML(TStudyPointer Study, int VarID, const Templates::TTemplates& TemplateSet,
                            const Templates::TTemplateItemsDesc& ItemsDesc, const Templates::TItemEditManager& Manager)
{
    PALVORO_TRACE("GetVarDocAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    const Templates::TTabGroup& group = TemplateSet.Get(0).GetVarDesc();
    for (int t = 0; t < group.Count(); ++t) {
        const Templates::TTab& tab = group.Get(t);
        for (int i = 0; i < tab.Count(); ++i) {
            const Templates::TSharedTabItem item = tab.Get(i);
            const int kind = item->GetKind();
            // This filter also serves the last branch below, which does not test the kind: a kind
            // added here needs its own branch, or it would be treated as kind 18.
            if (kind != 1 && kind != 3 && kind != 4 && kind != 6 && kind != 13 && kind != 18)
                continue;
            // The shared pointer must live as long as the raw pointers that the casts below take
            // from it.
            const Memory::TShared<Templates::TItemEdit> edit = Manager.Get(item->GetID());
            const auto block = [&](const std::string& Value) { WriteItemBlock(out, item, ItemsDesc, Value); };
            if (kind == 1 || kind == 3) {
                std::string value;
                // Kind and class must both match: an attribute binding on an item of kind 3 leaves
                // the value empty, and nothing is written.
                if (const auto* a = dynamic_cast<const Templates::TVarAttributeEdit*>(edit.Get()); a && kind == 1)
                    value = a->Get(Study, VarID);
                else if (const auto* x = dynamic_cast<const Templates::TVarTextEdit*>(edit.Get()); x && kind == 3)
                    value = x->Get(Study, VarID);
                if (!value.empty())
                    block(TextToHTMLUTF8(value));
            } else if (kind == 4) {
                if (const auto* e = dynamic_cast<const Templates::TVarLinkedTextEdit*>(edit.Get())) {
                    const std::string text = e->Get(Study, VarID).GetText();
                    if (!text.empty())
                        block(TextToHTMLUTF8(text));
                }
            } else if (kind == 6) {
                if (const auto* e = dynamic_cast<const Templates::TVarDateEdit*>(edit.Get())) {
                    const Utils::TDate date = e->Get(Study, VarID);
                    // A date without a year counts as not filled in, even if other parts of it are
                    // set.
                    if (date.HasYear())
                        block(date.ToString());
                }
            } else if (kind == 13) {
                if (const auto* e = dynamic_cast<const Templates::TVarKeywordsEdit*>(edit.Get())) {
                    const Palvoro::TKeywords* keywords = e->Get(Study, VarID);
                    // A null list and an empty one are treated alike. The count is checked before
                    // the heading, since the heading is written once and followed by one line per
                    // keyword.
                    if (keywords && keywords->Count() > 0) {
                        WriteHeadingLine(out, TextToHTMLUTF8(GetItemLabel(item, ItemsDesc)));
                        for (int k = 0; k < keywords->Count(); ++k)
                            WriteValueLine(out, TextToHTMLUTF8(keywords->Get(k).Text.GetNarrow()));
                    }
                }
            } else if (const auto* e = dynamic_cast<const Templates::TVarUniverseEdit*>(edit.Get())) {
                // Only kind 18 gets this far. A null universe becomes an empty string, so it is
                // skipped like one without text.
                const Palvoro::TUniverse* universe = e->Get(Study, VarID);
                const std::string text = universe ? universe->GetText().GetText() : std::string();
                if (!text.empty())
                    block(TextToHTMLUTF8(text));
            }
        }
    }
    WriteFrameClosing(out);
    return out.str();
}

// Writes no frame, so a caller must open one before and close it after. Each branch leaves
// finished HTML in the value, and a binding of the wrong class leaves it empty, so the single test
// at the end covers both cases.
void GetFileDescTabContent(std::ostream& Out, TStudyPointer Study, int DatasetID, const Templates::TTab& Tab,
                           const Templates::TTemplateItemsDesc& ItemsDesc, const Templates::TItemEditManager& Manager)
{
    PALVORO_TRACE("GetFileDescTabContent");
    for (int i = 0; i < Tab.Count(); ++i) {
        const Templates::TSharedTabItem item = Tab.Get(i);
        const int kind = item->GetKind();
        // Narrower than the filter for variables: kinds 3, 13 and 18 are passed over in a dataset
        // tab.
        if (kind != 1 && kind != 4 && kind != 6)
            continue;
        const Memory::TShared<Templates::TItemEdit> edit = Manager.Get(item->GetID());
        std::string value;
        if (kind == 1) {
            if (const auto* e = dynamic_cast<const Templates::TDatasetAttributeEdit*>(edit.Get()))
                value = TextToHTMLUTF8(e->Get(Study, DatasetID));
        } else if (kind == 4) {
            if (const auto* e = dynamic_cast<const Templates::TDatasetLinkedTextEdit*>(edit.Get()))
                value = TextToHTMLUTF8(e->Get(Study, DatasetID).GetText());
        } else if (const auto* e = dynamic_cast<const Templates::TDatasetDateEdit*>(edit.Get())) {
            const Utils::TDate date = e->Get(Study, DatasetID);
            if (date.HasYear())
                value = date.ToString();
        }
        // The value is already HTML here; converting it again would show the markup of escaped
        // characters as text.
        if (!value.empty())
            WriteItemBlock(Out, item, ItemsDesc, value);
    }
}

// Puts all tabs of the group into one frame in template order, with no separator or title between
// them.
std::string GetFileDescAsHTML(TStudyPointer Study, int DatasetID, const Templates::TTemplates& TemplateSet,
                              const Templates::TTemplateItemsDesc& ItemsDesc,
                              const Templates::TItemEditManager& Manager)
{
    PALVORO_TRACE("GetFileDescAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    const Templates::TTabGroup& group = TemplateSet.Get(0).GetFileDesc();
    for (int t = 0; t < group.Count(); ++t)
        GetFileDescTabContent(out, Study, DatasetID, group.Get(t), ItemsDesc, Manager);
    WriteFrameClosing(out);
    return out.str();
}

std::string GetFileDescTabAsHTML(TStudyPointer Study, int DatasetID, int TabIndex,
                                 const Templates::TTemplates& TemplateSet,
                                 const Templates::TTemplateItemsDesc& ItemsDesc,
                                 const Templates::TItemEditManager& Manager)
{
    PALVORO_TRACE("GetFileDescTabAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    // An index that raises here leaves nothing half written for the caller, because the stream is
    // local.
    GetFileDescTabContent(out, Study, DatasetID, TemplateSet.Get(0).GetFileDesc().Get(TabIndex), ItemsDesc, Manager);
    WriteFrameClosing(out);
    return out.str();
}

} // namespace Pages
