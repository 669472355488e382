/*
 * Gives a page test its labels, templates and values without a study file or the shipped
 * databases. TLabels writes three small language databases to a scratch folder and reads them
 * back; InstallStudy and InstallLevel put a fake binding into a TItemEditManager, and AddItem puts
 * an item on a tab. An item and its binding belong together by the ID string passed to both. A
 * test that passes Reads can check the number of Get calls afterwards; the int stays the test's
 * own and must outlive the binding.
 */
#pragma once
// Shared by the page tests: label databases whose texts are their keys (NO adds " NO"), a few
// overridden; fake bindings of every level that count their reads; templates built in code.
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "pages/PageHelpers.h"
#include "palvoro/container/Study.h"
#include "pldb-build/LanguageDBWriter.h"
#include "templates/TemplateEditItems.h"
#include "templates/TemplateItemsDesc.h"
#include "templates/Templates.h"
#include "tests/fileutils/TestSupport.h"
#include "translation/CommonKeys.h"
#include "translation/ItemDescKeys.h"
#include "translation/LanguageDB.h"
#include "translation/ProgramKeys.h"

namespace PagesTesting {

inline const std::string FrameOpening = "<font face=\"Arial Unicode MS, VERDANA, ARIAL, HELVETICA\" size=-2>\n";
inline const std::string FrameClosing = "</font>\n";

class TLabels {
public:
    // Extra: key -> EN text, for the item descriptions ("ID$Label") and escaped headings.
    explicit TLabels(const std::map<std::string, std::string>& Extra = {})
    {
        MProgram = Build("TEST_PROGRAM", Translation::Keys::Program::All, Extra, "program.pldb");
        MCommon = Build("TEST_COMMON", Translation::Keys::Common::All, Extra, "common.pldb");
        MItemDesc = Build("TEST_ITEMDESC", Translation::Keys::ItemDesc::VarGroupTypes, Extra, "itemdesc.pldb");
        MItemsDesc = std::make_unique<Templates::TTemplateItemsDesc>(*MItemDesc);
    }
    Pages::TLabelDBs DBs() const { return {*MProgram, *MCommon, *MItemDesc}; }
    const Templates::TTemplateItemsDesc& ItemsDesc() const { return *MItemsDesc; }
    // Switches the three databases together, so that one page doesn't mix languages. Build writes
    // EN and NO.
    void SetLanguage(const std::string& Code)
    {
        MProgram->SetActiveLanguage(Code);
        MCommon->SetActiveLanguage(Code);
        MItemDesc->SetActiveLanguage(Code);
    }

private:
    template <typename TKeys>
    std::unique_ptr<Translation::LangDB::TLanguageDB> Build(const std::string& ID, const TKeys& Keys,
                                                            const std::map<std::string, std::string>& Extra,
                                                            const std::string& Name)
    {
        PLDB::TLanguageSource source;
        source.ID = ID;
        source.Version = source.LowestVersion = 1;
        source.Languages = {"EN", "NO"};
        for (const auto& key : Keys)
            source.Texts[key.Name] = {key.Name, std::string(key.Name) + " NO"};
        // Runs after the keys so that an entry of Extra replaces the default: a key K reads "K"
        // and "K NO", and with Extra {K, "Title"} it reads "Title" and "Title NO". Each text list
        // follows the order of Languages.
        for (const auto& [key, text] : Extra)
            source.Texts[key] = {text, text + " NO"};
        const std::string file = MFolder / Name;
        PLDB::WriteLanguageDB(source, file);
        return std::make_unique<Translation::LangDB::TLanguageDB>(FileUtils::TFileName(file));
    }

    // Declared first, so destroyed last: the databases go before the folder their files lie in,
    // and MItemsDesc goes before the MItemDesc it was built from.
    Testing::TScratchFolder MFolder;
    std::unique_ptr<Translation::LangDB::TLanguageDB> MProgram, MCommon, MItemDesc;
    std::unique_ptr<Templates::TTemplateItemsDesc> MItemsDesc;
};

// Lets one fake serve bases whose Get returns a pointer and bases whose Get returns the value. The
// pointer is the address of the caller's own object, so Value must outlive the result; the fakes
// pass their member MValue.
template <typename TResult, typename TValue>
TResult Hand(const TValue& Value)
{
    if constexpr (std::is_pointer_v<TResult>)
        return &Value;
    else
        return Value;
}

// A study-level binding of the kind base TBase holding one value.
template <typename TBase>
class TFakeStudyEdit : public TBase {
public:
    TFakeStudyEdit(std::string ID, typename TBase::TValue Value, int* Reads = nullptr)
        : MID(std::move(ID)), MValue(std::move(Value)), MReads(Reads)
    {
    }
    std::string GetID() const override { return MID; }
    void Set(Templates::TStudyPointer, typename TBase::TValueArg) const override {}
    typename TBase::TResult Get(Templates::TStudyPointer) const override
    {
        if (MReads)
            ++*MReads;
        return Hand<typename TBase::TResult>(MValue);
    }

private:
    std::string MID;
    typename TBase::TValue MValue;
    int* MReads;
};

// A dataset- or variable-level binding: Get(study, ID).
template <typename TBase>
class TFakeLevelEdit : public TBase {
public:
    // Get ignores the int32 ID, so the same value answers for every dataset or variable.
    TFakeLevelEdit(std::string ID, typename TBase::TValue Value, int* Reads = nullptr)
        : MID(std::move(ID)), MValue(std::move(Value)), MReads(Reads)
    {
    }
    std::string GetID() const override { return MID; }
    void Set(Templates::TStudyPointer, std::int32_t, const typename TBase::TValue&) const override {}
    typename TBase::TResult Get(Templates::TStudyPointer, std::int32_t) const override
    {
        if (MReads)
            ++*MReads;
        return Hand<typename TBase::TResult>(MValue);
    }

private:
    std::string MID;
    typename TBase::TValue MValue;
    int* MReads;
};

// TBase has to be named in the call, since the compiler can't deduce it from the nested type
// TBase::TValue.
template <typename TBase>
void InstallStudy(Templates::TItemEditManager& Manager, const std::string& ID, typename TBase::TValue Value,
                  int* Reads = nullptr)
{
    Manager.Install(Memory::TShared<Templates::TItemEdit>(new TFakeStudyEdit<TBase>(ID, std::move(Value), Reads)));
}

template <typename TBase>
void InstallLevel(Templates::TItemEditManager& Manager, const std::string& ID, typename TBase::TValue Value,
                  int* Reads = nullptr)
{
    Manager.Install(Memory::TShared<Templates::TItemEdit>(new TFakeLevelEdit<TBase>(ID, std::move(Value), Reads)));
}

template <typename TItem>
void AddItem(Templates::TTab& Tab, const std::string& ID, const std::string& Label = "")
{
    auto* item = new TItem(ID);
    item->SetLabel(Label);
    Tab.Add(Templates::TSharedTabItem(item));
}

// A part that is zero or negative stays unset, each tested by itself: Date(2009, 3) has a year and
// a month but no day.
inline Utils::TDate Date(int Year, int Month = -1, int Day = -1)
{
    Utils::TDate date;
    if (Year > 0)
        date.SetYear(Year);
    if (Month > 0)
        date.SetMonth(Month);
    if (Day > 0)
        date.SetDay(Day);
    return date;
}

} // namespace PagesTesting
