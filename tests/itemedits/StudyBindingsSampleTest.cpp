// The sample study read through its own template with the real manager: the template names every
// binding on a tab of its level and only its unknown item is dropped; every bound item has
// content, and every field kept per language reads otherwise in Norwegian.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "itemedits/StudyItemEdits.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/variables/Variable.h"
#include "study-dump/BindingsDump.h"
#include "templates/TemplateIO.h"
#include "templates/Templates.h"
#include "tests/itemedits/StudyBindingsSupport.h"
#include "tests/templates/SampleTemplates.h"

namespace {

using namespace Templates;

// The level a tab group holds, as the identifiers begin.
const std::vector<std::pair<const char*, const TTabGroup& (TTemplate::*)() const>> Groups = {
    {"DocumentDescription_", &TTemplate::GetDocDesc},
    {"StudyDescription_", &TTemplate::GetStudyDesc},
    {"FileDescription_", &TTemplate::GetFileDesc},
    {"VarDoc_", &TTemplate::GetVarDesc},
};

// Compares the identifiers in the sample template with those of the manager. Each must stand in
// the tab group of its level and appear once, and together they must equal the installed set.
TEST(StudyBindingsSampleTest, TheTemplateNamesEveryBindingOnATabOfItsLevel)
{
    const auto manager = CreateItemEditManager();
    // The manager is passed in because the reader needs it to tell known identifiers from unknown
    // ones; an unknown item is left out of the tabs.
    const auto templates =
        TemplateIO::ReadTemplates(Testing::SampleProgramSpecificText("PALVORO_TAVRANE_EMBEDDED_TEMPLATE"), *manager);
    ASSERT_EQ(templates->Count(), 2);
    const TTemplate& shown = templates->Get(0);
    std::set<std::string> named;
    for (const auto& [prefix, group] : Groups) {
        // Calls the getter that the table holds as a member pointer, so one loop serves all four
        // groups.
        const TTabGroup& tabs = (shown.*group)();
        for (int k = 0; k < tabs.Count(); ++k)
            for (int i = 0; i < tabs.Get(k).Count(); ++i) {
                const TTabItem& item = *tabs.Get(k).Get(i);
                EXPECT_EQ(item.GetID().rfind(prefix, 0), 0u) << item.GetID() << " on a tab of " << prefix;
                // The second part of the result is false if the identifier was already in the set,
                // which finds an item placed on two tabs.
                EXPECT_TRUE(named.insert(item.GetID()).second) << item.GetID() << " twice";
            }
    }
    const std::vector<std::string> ids = manager->GetIDs();
    // Equality works both ways: it fails for a binding that the template leaves out and for a name
    // that the manager does not know.
    EXPECT_EQ(named, std::set<std::string>(ids.begin(), ids.end())) << "only the unknown identifier is dropped";
    EXPECT_EQ(named.size(), 195u);
}

// The printed lines of an item at every place it has: once, per dataset or per variable.
std::map<std::string, std::string> Places(const TItemEdit& Edit, const TStudyPointer& Study)
{
    // The key is the place exactly as it is printed, with its trailing space, such as "var=7 ". A
    // study item has the single key "".
    std::map<std::string, std::string> lines;
    const auto print = [&](const std::string& Where, std::int32_t ID) {
        std::ostringstream out;
        StudyDump::PrintItem(Edit, Study, Where, ID, out);
        lines[Where] = out.str();
    };
    if (dynamic_cast<const TStudyItemEdit*>(&Edit))
        print("", 0);
    // Variables are reached through their dataset, so this loop serves the dataset items and the
    // variable items alike.
    for (int d = 0; d < Study->DatasetCount(); ++d) {
        Palvoro::TDataset& dataset = Study->GetDatasetAtIndex(d);
        if (dynamic_cast<const TDatasetItemEdit*>(&Edit))
            print("dataset=" + std::to_string(dataset.GetID()) + " ", dataset.GetID());
        if (dynamic_cast<const TVarItemEdit*>(&Edit))
            for (int v = 0; v < dataset.VarCount(); ++v)
                print("var=" + std::to_string(dataset.GetVarAtIndex(v).GetID()) + " ", dataset.GetVarAtIndex(v).GetID());
    }
    return lines;
}

// Reads every item twice, in the default language and in Norwegian, and compares the printed lines
// place by place.
TEST(StudyBindingsSampleTest, EveryItemHasContentAndEveryTextPerLanguageItsNorwegianForm)
{
    const auto manager = CreateItemEditManager();
    TStudyPointer study;
    study.SetPointer(new Palvoro::TStudy(FileUtils::TFileName(PALVORO_DEMO_STUDY), true));
    for (const std::string& id : manager->GetIDs()) {
        const Memory::TShared<TItemEdit> edit = manager->Get(id);
        // The previous item left the study in Norwegian, so the default language has to be set
        // again for each item.
        study->SetActiveLang(study->GetDefaultLang());
        const std::map<std::string, std::string> english = Places(*edit, study);
        study->SetActiveLang("NO");
        const std::map<std::string, std::string> norwegian = Places(*edit, study);
        bool filled = false, differs = false;
        for (const auto& [where, lines] : english) {
            // Finds an error on a later line. An error on the first line is caught by HasContent,
            // which counts such lines as having no content.
            EXPECT_EQ(lines.find("\nerror "), std::string::npos) << lines;
            if (Testing::HasContent(lines)) {
                filled = true;
                // One place that differs is enough, as a text need not be translated everywhere.
                // Both maps have the same keys because only the language changed between them, so
                // at() finds its entry.
                differs = differs || norwegian.at(where) != lines;
            }
        }
        EXPECT_TRUE(filled) << id << " has no content in the sample";
        // A field with one text for all languages has to print the same at every place, so there
        // the whole maps are compared.
        if (Testing::IsPerLanguage(*edit)) {
            EXPECT_TRUE(differs) << id << " reads the same in Norwegian";
        } else {
            EXPECT_EQ(norwegian, english) << id << " is one for all languages";
        }
    }
}

} // namespace
