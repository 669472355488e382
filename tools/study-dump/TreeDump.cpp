/*
 * Prints a study's browser tree as text, one line per node, depth first. DumpTree passes through a
 * chain of gates, and the first one that fails decides the result: the name and the open checks
 * give 1, while the caption database, its language and exceptions from loading or building give 2.
 * Only then is the study opened, its templates loaded and the tree built together with a node map.
 * DumpNodes walks the built nodes and looks each one up in that map by its ID to print its
 * properties, so nodes and map must come from the same build.
 */
#include "study-dump/TreeDump.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "core/Exceptions.h"
#include "fileutils/FileUtils.h"
#include "itemedits/ResDescItemEdits.h"
#include "itemedits/StudyItemEdits.h"
#include "templates/EmbeddedTemplates.h"
#include "ombrix/tree/OpenChecks.h"
#include "ombrix/tree/StudyTree.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/resources/ExternalResources.h"
#include "platform/Process.h"
#include "study-dump/StudyDump.h"
#include "translation/LanguageDB.h"
#include "translation/LanguageLoader.h"

namespace StudyDump {

// Starts with its own line end, because Help() in main.cpp appends it directly to the statistics
// help.
const char* const TreeHelpText =
    "\nWith --tree [--ui-lang CODE],"
    " the browser's study tree instead of the other lines, each node in screen order:\n"
    "        node path=P kind=K images=I,S caption=\"...\" [TYPE=n] [TAB_INDEX=n] [INDEX=n]\n"
    "             [DATASET_ID=n] [ID=n] [DEF=\"group id\"] [EXTRES_DEF=\"resource label\"]\n"
    "      P is the node's position from the top, one number per level (0.3.1); K its kind; I and\n"
    "      S its images; folder captions in the user-interface language CODE (default EN), read\n"
    "      from PalvoroCommon.pldb beside the programs. A template the study carries but that\n"
    "      cannot be read prints \"template error ...\" and the tree is built without it.\n";

namespace {

// Tries the folders in a fixed order and returns the first hit, so a copy in the sibling bin
// folder wins over one next to the program. Empty when none of the three has the file.
std::string FindCommonDB()
{
    const std::filesystem::path exe = platform::ExecutableFolder();
    for (const std::filesystem::path& folder : {exe / ".." / "bin", exe, exe / ".." / "share" / "palvoro"}) {
        // Resolves the ".." in the text of the path alone: /opt/p/tools/../bin becomes /opt/p/bin,
        // which is also how the path reads in error lines.
        const std::filesystem::path file = (folder / "PalvoroCommon.pldb").lexically_normal();
        // With an error code, a folder that cannot be reached counts as "not here" and the search
        // goes on; the overload without it would throw.
        std::error_code unreachable;
        if (std::filesystem::is_regular_file(file, unreachable))
            return file.string();
    }
    return {};
}

// Prefix is the parent's path, empty at the top. Each node is printed before its children, which
// gives the screen order.
void DumpNodes(const std::vector<Ombrix::TStudyTreeNode>& Nodes, const std::string& Prefix, Utils::TNodeMap& Map,
               std::ostream& Out)
{
    for (std::size_t i = 0; i < Nodes.size(); ++i) {
        const Ombrix::TStudyTreeNode& node = Nodes[i];
        // Positions count from 0 at each level: the second child (1) of the node at 0.3 gets
        // 0.3.1, and a top node gets its bare number with no leading dot.
        const std::string path = Prefix.empty() ? std::to_string(i) : Prefix + "." + std::to_string(i);
        Out << "node path=" << path << " kind=" << node.Kind << " images=" << node.Image << ","
            << node.SelectedImage << " caption=" << Quote(node.Caption);
        Utils::TMappedNode& mapped = Map.GetMappedNode(node.ID);
        // A property the node lacks is left out rather than printed as 0. The order of this list
        // is the order on the line.
        for (const char* name : {Ombrix::PropType, Ombrix::PropTabIndex, Ombrix::PropIndex, Ombrix::PropDatasetID,
                                 Ombrix::PropID})
            if (mapped.HasProperty(name))
                Out << " " << name << "=" << mapped.GetIntProperty(name);
        // The map holds untyped pointers, so this cast and the next one rely on the property name
        // to tell the type. What they point to must still be alive here.
        if (mapped.HasProperty(Ombrix::PropDef))
            Out << " " << Ombrix::PropDef << "="
                << Quote(static_cast<Palvoro::TVarGroupDef*>(mapped.GetPointerProperty(Ombrix::PropDef))->GetID());
        if (mapped.HasProperty(Ombrix::PropExtResDef))
            Out << " " << Ombrix::PropExtResDef << "="
                << Quote(static_cast<Palvoro::TExtResDef*>(mapped.GetPointerProperty(Ombrix::PropExtResDef))
                             ->GetLabel());
        Out << "\n";
        DumpNodes(node.Children, path, Map, Out);
    }
}

} // namespace

int DumpTree(const std::string& FileName, const std::string& UILang, std::ostream& Out)
{
    const std::optional<FileUtils::TFileName> studyName = StudyName(FileName, Out);
    if (!studyName)
        return 1;
    const FileUtils::TFileName& name = *studyName;
    std::string reason;
    // Runs before the database is looked for, so a refused study gives 1 even where the database
    // is missing too.
    if (const Translation::Keys::TKey* failed = Ombrix::FailedOpenCheck(name, &reason); failed != nullptr) {
        Out << StudyDump::FailedCheckLine(failed->Name, reason);
        return 1;
    }
    const std::string dbFile = FindCommonDB();
    if (dbFile.empty()) {
        Out << "error PalvoroCommon.pldb not found beside the programs\n";
        return 2;
    }
    try {
        // Checked as the browser checks it at start-up: a database the user may not read, another
        // program holds or that is damaged is an error line with its reason.
        std::string problem;
        const std::unique_ptr<Translation::LangDB::TLanguageDB> checked =
            Translation::OpenCheckedLanguageDB(FileUtils::TFileName(dbFile), problem);
        if (checked == nullptr) {
            Out << "error " << Quote(problem) << "\n";
            return 2;
        }
        Translation::LangDB::TLanguageDB& common = *checked;
        // Codes are compared exactly, so "en" does not match "EN". An empty UILang stands for EN,
        // which must itself be in the database.
        const std::string lang = UILang.empty() ? "EN" : UILang;
        bool found = false;
        for (const std::string& code : common.GetLanguages())
            if (code == lang) {
                common.SetActiveLanguage(code);
                found = true;
            }
        if (!found) {
            Out << "error the user-interface language " << Quote(lang) << " is not in " << dbFile << "\n";
            return 2;
        }
        Palvoro::TStudy study(name, true);
        // Both managers are declared before the templates loaded with them, so they are destroyed
        // after them.
        const std::unique_ptr<Templates::TItemEditManager> studyManagerOwner = Templates::CreateItemEditManager();
        const Templates::TItemEditManager& studyManager = *studyManagerOwner;
        const std::unique_ptr<ResDescTemplates::TItemEditManager> resDescManager =
            ResDescTemplates::CreateItemEditManager();
        std::unique_ptr<Templates::TTemplates> templates;
        std::unique_ptr<ResDescTemplates::TTemplates> resDescTemplates;
        try {
            templates = Templates::LoadStudyTemplate(study, studyManager);
        } catch (const Palvoro::EInvalidFile&) {
            // A broken study file is not a mere template problem: it leaves the inner try, and no
            // tree is built.
            throw;
        } catch (const Exceptions::EException& e) {
            // The template pointer stays null and the dump goes on; this line alone does not
            // change the result, which can still be 0.
            Out << "template error " << Quote(e.what()) << "\n";
        }
        // Has its own try, so a failure of the study template does not keep this one from loading.
        try {
            resDescTemplates = Templates::LoadResDescTemplate(study, *resDescManager);
        } catch (const Palvoro::EInvalidFile&) {
            throw;
        } catch (const Exceptions::EException& e) {
            Out << "template error " << Quote(e.what()) << "\n";
        }
        // Holds plain pointers only. Everything they point to is a local of this try block and
        // outlives the build and the printing.
        Ombrix::TStudyTreeSources sources;
        sources.Study = &study;
        sources.Templates = templates.get();
        sources.ResDescTemplates = resDescTemplates.get();
        sources.ItemEditManager = &studyManager;
        sources.ResDescItemEditManager = resDescManager.get();
        sources.CommonLangDB = &common;
        Utils::TNodeMap map;
        // Build finishes before DumpNodes starts, so the map is complete by then, and the
        // temporary node list lives until the call returns.
        DumpNodes(Ombrix::TStudyTree::Build(sources, map), "", map, Out);
    } catch (const std::exception& e) {
        Out << "error " << Quote(e.what()) << "\n";
        return 2;
    }
    return 0;
}

} // namespace StudyDump
