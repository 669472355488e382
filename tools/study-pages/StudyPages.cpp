/*
 * Renders a study's pages to HTML files in one folder and prints a line for each file put in
 * place. WritePages checks the study, opens the label databases and the study, loads the two kinds
 * of template, and builds the study tree before any page is made. TShownPages reduces that tree to
 * a set of text keys, and the page loops ask it whether a page has a node. All pages go through
 * TWriter, which holds back a page's line until its file is in place, so Finish has to follow the
 * last page. Failures come back as a status: 1 when the study is refused, 2 for other errors.
 */
#include "study-pages/StudyPages.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "core/Exceptions.h"
#include "core/StringUtils.h"
#include "fileutils/FileName.h"
#include "itemedits/ResDescItemEdits.h"
#include "itemedits/StudyItemEdits.h"
#include "ombrix/tree/OpenChecks.h"
#include "ombrix/tree/StudyTree.h"
#include "pages/GroupPages.h"
#include "pages/PageHelpers.h"
#include "pages/ResDescPages.h"
#include "pages/StudyTabPages.h"
#include "pages/VarPages.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/VarGroup.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "palvoro/variables/Variable.h"
#include "platform/BesideFile.h"
#include "platform/Process.h"
#include "study-dump/StudyDump.h"
#include "templates/EmbeddedTemplates.h"
#include "templates/ResDescTemplateItemsDesc.h"
#include "templates/TemplateItemsDesc.h"
#include "translation/LanguageDB.h"
#include "translation/LanguageLoader.h"
#include "core/NodeMap.h"
#include "dump-text/OutputFile.h"
#include "varstatistics/BufferedStatistics.h"
#include "varstatistics/StatisticsPreview.h"

namespace StudyPages {

// The file names and the line format given here are put together from string pieces in WritePages
// and its helpers; a change on one side has to be made on the other too.
const char* const HelpText =
    "Usage: study-pages [--lang CODE] [--ui-lang CODE] [--langdb DIR] --out DIR FILE\n"
    "       study-pages -h|--help\n"
    "Opens the study FILE read-only with its embedded templates and writes every page the browser\n"
    "can show for it into DIR (made when missing), each file exactly as the page builders return\n"
    "it (UTF-8 HTML fragments):\n"
    "  docdesc.html, docdesc-tab-T.html, studydesc.html, studydesc-tab-T.html   T: the tab's index\n"
    "  filedesc-D.html, filedesc-D-tab-T.html, dataset-D.html                   D: the dataset's ID\n"
    "  vargroup-K.html                      K: the group's place in the tree's walk, from 0\n"
    "  otherstudymaterials.html, othermaterials-L.html, othermaterial-L-K.html\n"
    "      L: study, related-materials, related-studies, related-publications, references;\n"
    "      K: the material's index in its list\n"
    "  var-V-info.html, var-V-doc.html, var-V-stats.html                        V: the variable's ID\n"
    "  resdesc-R.html, resdesc-R-tab-T.html         R: the resource as study-dump --extres (def=R)\n"
    "Every tab is written, also those the tree leaves out. One line per file:\n"
    "  page FILE builder=NAME [dataset=D] [tab=T] [var=V] [list=L] [index=K] shown=0|1\n"
    "      shown=1 when the browser's study tree has a node for the page.\n"
    "A study without a study template prints \"template none\" (no template pages are written);\n"
    "one without a resource-description template prints \"resdesc-template none\" (no resdesc\n"
    "pages). A template that cannot be read prints \"template error ...\" and is left out.\n"
    "--lang CODE      the study language of the texts (default: the study's default language)\n"
    "--ui-lang CODE   the language of the labels (default EN); both codes in any letter case\n"
    "--langdb DIR     the folder of PalvoroOmbrix.pldb, PalvoroCommon.pldb and PalvoroItemDesc.pldb\n"
    "                 (default: beside the programs)\n"
    "Texts from the study in these lines have control characters and invalid UTF-8 as \\xHH.\n"
    "Exit status: 0 written, 1 the study was refused (\"check KEY failed\"), 2 an error (\"error ...\")\n"
    "or a command line that cannot be read (one line names the fault).\n";

namespace {

// Its presence marks a folder as the one with the language databases, and the error line names it
// when no such folder is found.
constexpr const char* ProgramDB = "PalvoroOmbrix.pldb";

// Tries three places relative to the executable and takes the first that holds ProgramDB: the
// sibling bin folder, the executable's own folder, then the sibling share folder. The other
// databases are not looked for here; one that is missing shows when WritePages opens it.
std::string FindLangDBFolder()
{
    // With the program in /opt/x/tools, the candidates are /opt/x/bin, /opt/x/tools and
    // /opt/x/share/palvoro once the ".." parts are folded away.
    const std::filesystem::path exe = platform::ExecutableFolder();
    std::error_code unreachable;
    // The error_code overload makes a folder that can't be examined count as one without the file,
    // so the search goes on instead of throwing.
    for (const std::filesystem::path& folder : {exe / ".." / "bin", exe, exe / ".." / "share" / "palvoro"})
        if (std::filesystem::is_regular_file(folder / ProgramDB, unreachable))
            return folder.lexically_normal().string();
    // Empty tells the caller that nothing was found; WritePages turns it into an error line and
    // status 2.
    return {};
}

// What the study tree shows, one key per node, so that each written page can say whether the
// browser offers it.
class TShownPages {
public:
    // Walks the nodes depth first and stores a key for each: the kind, five integer properties and
    // two pointers, parted by blanks. Has builds its key in the same order, so a property added or
    // moved here has to be added or moved there as well, or lookups quietly answer false.
    void Collect(const std::vector<Ombrix::TStudyTreeNode>& Nodes, Utils::TNodeMap& Map)
    {
        for (const Ombrix::TStudyTreeNode& node : Nodes) {
            // The tree node itself carries just its kind, ID and children here; the properties
            // that tell two nodes of one kind apart are in the map under the node's ID.
            Utils::TMappedNode& mapped = Map.GetMappedNode(node.ID);
            std::string key = std::to_string(node.Kind);
            // A missing property still takes its place as "-", so that a tab index of 2 can't be
            // mistaken for an index of 2.
            for (const char* name : {Ombrix::PropType, Ombrix::PropTabIndex, Ombrix::PropIndex, Ombrix::PropDatasetID,
                                     Ombrix::PropID})
                key += " " + (mapped.HasProperty(name) ? std::to_string(mapped.GetIntProperty(name)) : std::string("-"));
            // Definitions are told apart by address, so the lookup has to use the very objects the
            // tree was built from.
            for (const char* name : {Ombrix::PropDef, Ombrix::PropExtResDef})
                key += " " + (mapped.HasProperty(name) ? PointerKey(mapped.GetPointerProperty(name)) : std::string("-"));
            MKeys.insert(key);
            Collect(node.Children, Map);
        }
    }
    // Properties left at -1 or null are not set on the node.
    bool Has(int Kind, int Type, int TabIndex, int Index, int DatasetID, int ID, const void* Def = nullptr,
             const void* ExtResDef = nullptr) const
    {
        // For a tab of type 1 with tab index 2 the key is the kind followed by "1 2 - - - - -",
        // which matches a node that has just those two properties set.
        std::string key = std::to_string(Kind);
        // Zero is a real value (the first tab, the first material); negative numbers stand for
        // "not set", so no negative property can be looked up.
        for (int value : {Type, TabIndex, Index, DatasetID, ID})
            key += " " + (value < 0 ? std::string("-") : std::to_string(value));
        for (const void* pointer : {Def, ExtResDef})
            key += " " + (pointer == nullptr ? std::string("-") : PointerKey(pointer));
        // The match is exact: a node with one property more than the caller names is not found,
        // and the page is then reported with shown=0.
        return MKeys.count(key) > 0;
    }

private:
    // The address as a decimal number. It has meaning within this run alone, and while the object
    // lives.
    static std::string PointerKey(const void* Pointer) { return std::to_string(reinterpret_cast<std::uintptr_t>(Pointer)); }
    // Nodes with equal keys fall together, which does no harm as only presence is asked for.
    std::set<std::string> MKeys;
};

// Writes pages into the output folder and couples each file with its line on the output stream.
// The stream is held by reference and has to outlive the writer.
class TWriter {
public:
    TWriter(const std::filesystem::path& Folder, std::ostream& Out) : MFolder(Folder), MOut(Out) {}

    // Attributes: " dataset=1 tab=0" and so on, each with its leading blank.
    void Page(const std::string& File, const std::string& Builder, const std::string& Attributes, bool Shown,
              const std::string& HTML)
    {
        // As every output: written beside its name and put in place when complete, so that a
        // FIFO at the name is refused rather than waited on, and a link is replaced, not written
        // through to whatever it points at. Its line is printed once it is in place.
        std::string line = "page " + File + " builder=" + Builder + Attributes + " shown=" + (Shown ? "1" : "0") + "\n";
        // The line is moved into the callback because it may be printed after Page has returned.
        // The callback also keeps this, so the writer must not be moved or destroyed while pages
        // are pending.
        MFiles.Write((MFolder / File).string(), HTML, [this, line = std::move(line)] { MOut << line; });
    }
    // Puts the pages written so far in place; throws as Page does.
    void Finish() { MFiles.Finish(); }
    // The same where another error is about to be said: a page that then fails is not said.
    void FinishBeforeAnError() noexcept
    {
        // Called from a catch block that rethrows: an exception leaving here would end the program
        // through noexcept, and the first error would never be printed.
        try {
            MFiles.Finish();
        } catch (const std::exception&) {
        }
    }

private:
    // The path is joined with the bare file name in Page, so the names passed there are relative
    // to this folder.
    std::filesystem::path MFolder;
    std::ostream& MOut;
    DumpText::TFilesBeside MFiles;
    // Every page goes into one folder: it is cleaned up once, not at each of its many pages.
    platform::TCleanUpOnce MCleanUp;
};

// The leading blank lets attributes be chained without separators: Attr("dataset", 3) +
// Attr("var", 12) gives " dataset=3 var=12". The value is not quoted, so it should hold no blanks.
std::string Attr(const char* Name, const std::string& Value) { return std::string(" ") + Name + "=" + Value; }
std::string Attr(const char* Name, int Value) { return Attr(Name, std::to_string(Value)); }

// Writes a group's page and then those of its subgroups, depth first. Counter is shared by the
// whole walk through the reference, which is what keeps the numbers unique.
void WriteVarGroupPages(Palvoro::TVarGroupDef& Def, int& Counter, const Pages::TLabelDBs& DBs,
                        const TShownPages& Shown, TWriter& Writer)
{
    // Taken before the subgroups are visited, so a parent comes before its children: two top
    // groups, the first with one subgroup, get 0 and 2, and the subgroup gets 1.
    const int k = Counter++;
    // The number k exists for the file name and the line; the tree is asked by the definition's
    // address instead.
    Writer.Page("vargroup-" + std::to_string(k) + ".html", "GetVarGroupInfoAsHTML", Attr("index", k),
                Shown.Has(Ombrix::nkVarGroup, -1, -1, -1, -1, -1, &Def), Pages::GetVarGroupInfoAsHTML(Def, DBs));
    for (int i = 0; i < Def.VarGroupCount(); ++i)
        WriteVarGroupPages(Def.GetVarGroup(i).GetDef(), Counter, DBs, Shown, Writer);
}

// Writes the page of a list and one page for each material in it. Kind serves twice: it is the
// node kind of the list, and the type property by which a material's node says which list it
// belongs to.
void WriteMaterialsPages(Palvoro::TOtherMaterials* List, const std::string& L, int Kind, const Pages::TLabelDBs& DBs,
                         const TShownPages& Shown, TWriter& Writer)
{
    // A null list gives no page at all, whereas a list with no materials still gets its list page.
    if (List == nullptr)
        return;
    Writer.Page("othermaterials-" + L + ".html", "GetOtherMaterialsAsHTML", Attr("list", L),
                Shown.Has(Kind, -1, -1, -1, -1, -1), Pages::GetOtherMaterialsAsHTML(*List, DBs));
    // Without Kind in the type position, material 0 of one list would have the same key as
    // material 0 of another.
    for (int i = 0; i < List->Count(); ++i)
        Writer.Page("othermaterial-" + L + "-" + std::to_string(i) + ".html", "GetOtherMaterialAsHTML",
                    Attr("list", L) + Attr("index", i), Shown.Has(Ombrix::nkOtherMaterial, Kind, -1, i, -1, -1),
                    Pages::GetOtherMaterialAsHTML(*List->Get(i), DBs));
}

// Writes the page of a tab group and then one for each tab. Type has to be the number the tree
// gives the group, as it is part of both lookups; Name is the stem of the files, so "studydesc"
// with tab 2 gives studydesc-tab-2.html.
void WriteTabGroupPages(Templates::TStudyPointer Study, const Templates::TTabGroup& Group, int Type,
                        const std::string& Name, const Templates::TTemplateItemsDesc& ItemsDesc,
                        const Templates::TItemEditManager& Manager, const Pages::TLabelDBs& DBs,
                        const TShownPages& Shown, TWriter& Writer)
{
    // The group's page has no attributes; its file name alone tells which group it is.
    Writer.Page(Name + ".html", "GetTabGroupAsHTML", "", Shown.Has(Ombrix::nkTabGroup, Type, -1, -1, -1, -1),
                Pages::GetTabGroupAsHTML(Study, Group, ItemsDesc, Manager, DBs));
    for (int t = 0; t < Group.Count(); ++t)
        Writer.Page(Name + "-tab-" + std::to_string(t) + ".html", "GetTabAsHTML", Attr("tab", t),
                    Shown.Has(Ombrix::nkTab, Type, t, -1, -1, -1),
                    Pages::GetTabAsHTML(Study, Group, t, ItemsDesc, Manager, DBs));
}

// Codes are taken in any letter case, as the browser takes them, in the database's own spelling.
bool SelectLanguage(Translation::LangDB::TLanguageDB& DB, const std::string& Code)
{
    // Both sides are put in capitals for the comparison, and the first match wins.
    for (const std::string& code : DB.GetLanguages())
        if (ToUpper(code) == ToUpper(Code)) {
            // The database's own code is passed on, not the caller's: asked for "en" where the
            // database lists "EN", it activates "EN".
            DB.SetActiveLanguage(code);
            return true;
        }
    // The active language is left as it was, and the caller decides what to report.
    return false;
}

} // namespace

// The order of the steps matters: the checks that can refuse the study come first, then the
// language databases, then the study and its templates, then the tree, and the output folder is
// made last, so that an earlier failure leaves no folder behind.
int WritePages(const TOptions& Options, std::ostream& Out)
{
    using StudyDump::Quote;
    // Relative resource files resolve against the study's folder, which a relative name would
    // leave relative to wherever the pages are read from.
    std::error_code error;
    // Should the current folder not be available, error is set and the name is used as it was
    // given.
    const std::filesystem::path absolute = std::filesystem::absolute(Options.File, error).lexically_normal();
    const std::optional<FileUtils::TFileName> studyName = StudyDump::StudyName(error ? Options.File : absolute.string(), Out);
    if (!studyName)
        return 1;
    const FileUtils::TFileName& name = *studyName;
    std::string reason;
    // Run before the study is opened below. A null result means that no check failed; otherwise
    // the failed key and its reason make up the line, and the status is 1, not 2.
    if (const Translation::Keys::TKey* failed = Ombrix::FailedOpenCheck(name, &reason); failed != nullptr) {
        Out << StudyDump::FailedCheckLine(failed->Name, reason);
        return 1;
    }
    // A folder given by the user is taken as it is, without a search; if the databases are not in
    // it, opening them fails below.
    const std::string dbFolder = Options.LangDB.empty() ? FindLangDBFolder() : Options.LangDB;
    if (dbFolder.empty()) {
        Out << "error " << ProgramDB << " not found beside the programs\n";
        return 2;
    }
    // From here on an exception ends as one error line and status 2. The objects declared inside
    // are released in reverse order, so the templates go before the managers and the study they
    // were loaded with.
    try {
        const std::filesystem::path folder(dbFolder);
        // Checked as the browser checks them at start-up: a damaged file is an error line.
        std::unique_ptr<Translation::LangDB::TLanguageDB> databases[3];
        // The order of this list gives the databases their roles below, and there have to be three
        // entries: fewer would leave a null pointer to be dereferenced, more would overrun the
        // array.
        const auto specs = Translation::ProgramLanguageDBs();
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const FileUtils::TFileName file((folder / specs[i].FileName).string());
            std::string message;
            // The message decides for both steps: it is filled when opening fails or when the ID
            // or version does not match. The match is tested just on a database that was opened.
            databases[i] = Translation::OpenCheckedLanguageDB(file, message);
            if (databases[i] != nullptr)
                message = Translation::LanguageDBMismatch(*databases[i], file, specs[i].ID, specs[i].Version);
            if (!message.empty()) {
                Out << "error " << Quote(message) << "\n";
                return 2;
            }
        }
        // By position: 0 the program's own texts, 1 the common ones, 2 the item descriptions.
        Translation::LangDB::TLanguageDB& program = *databases[0];
        Translation::LangDB::TLanguageDB& common = *databases[1];
        Translation::LangDB::TLanguageDB& itemDesc = *databases[2];
        const std::string uiLang = Options.UILang.empty() ? "EN" : Options.UILang;
        // All three must have the language, as the pages take labels from each; the first that
        // lacks it ends the run.
        for (Translation::LangDB::TLanguageDB* db : {&program, &common, &itemDesc})
            if (!SelectLanguage(*db, uiLang)) {
                Out << "error the user-interface language " << Quote(uiLang) << " is not in the databases of "
                    << Quote(dbFolder) << "\n";
                return 2;
            }
        const Pages::TLabelDBs dbs{program, common, itemDesc};

        Palvoro::TStudy study(name, true);
        if (!Options.Lang.empty()) {
            // Checked here: the study treats a language it lacks as a broken call.
            if (!study.ContainsLang(Options.Lang)) {
                Out << "error the study has no language " << Quote(Options.Lang) << "\n";
                return 2;
            }
            // The browser makes a study language active in capitals; another spelling finds no text.
            study.SetActiveLang(ToUpper(Options.Lang));
        }
        // The managers are declared before the templates loaded with them, so they are destroyed
        // after them.
        const std::unique_ptr<Templates::TItemEditManager> manager = Templates::CreateItemEditManager();
        const std::unique_ptr<ResDescTemplates::TItemEditManager> resDescManager =
            ResDescTemplates::CreateItemEditManager();
        std::unique_ptr<Templates::TTemplates> templates;
        std::unique_ptr<ResDescTemplates::TTemplates> resDescTemplates;
        // These tell a template that failed to load from one that is absent. In both cases no
        // pages can be made from it, but "template none" may be printed for the second alone.
        bool studyTemplateFailed = false;
        bool resDescTemplateFailed = false;
        try {
            // An invalid study file is passed on to the outer handler and ends the run; other
            // failures cost just the template's pages. The narrower handler has to stay first, or
            // the general one could take its exception.
            templates = Templates::LoadStudyTemplate(study, *manager);
        } catch (const Palvoro::EInvalidFile&) {
            throw;
        } catch (const Exceptions::EException& e) {
            Out << "template error " << Quote(e.what()) << "\n";
            studyTemplateFailed = true;
        }
        try {
            // Loaded independently of the study template: one may fail while the pages of the
            // other are still written.
            resDescTemplates = Templates::LoadResDescTemplate(study, *resDescManager);
        } catch (const Palvoro::EInvalidFile&) {
            throw;
        } catch (const Exceptions::EException& e) {
            Out << "template error " << Quote(e.what()) << "\n";
            resDescTemplateFailed = true;
        }
        // No object and an object without templates are treated alike. After a failed load the
        // pointer is still null, so this is false and the flag keeps the "none" line from
        // following the error line.
        const bool haveTemplate = templates != nullptr && templates->Count() > 0;
        const bool haveResDescTemplate = resDescTemplates != nullptr && resDescTemplates->Count() > 0;
        if (!haveTemplate && !studyTemplateFailed)
            Out << "template none\n";
        if (!haveResDescTemplate && !resDescTemplateFailed)
            Out << "resdesc-template none\n";

        // The sources hold plain pointers to locals of this block, and either template pointer may
        // be null.
        Ombrix::TStudyTreeSources sources;
        sources.Study = &study;
        sources.Templates = templates.get();
        sources.ResDescTemplates = resDescTemplates.get();
        sources.ItemEditManager = manager.get();
        sources.ResDescItemEditManager = resDescManager.get();
        sources.CommonLangDB = &common;
        // Build fills the map and Collect reads it, so both must be given the same one.
        Utils::TNodeMap map;
        TShownPages shown;
        // Done before the first page, since a page's line needs the answer. The keys hold
        // addresses within the study and its resources, which therefore have to stay in place
        // until the last lookup.
        shown.Collect(Ombrix::TStudyTree::Build(sources, map), map);

        // In the system's words: a name that is a file, a device or a FIFO, a folder the user may
        // not make.
        if (std::error_code made; !std::filesystem::create_directories(Options.Out, made) && made) {
            // create_directories also returns false for a folder that is already there, so a false
            // result counts as a failure only together with an error code.
            Out << "error the folder " << Quote(Options.Out) << " cannot be made: " << made.message() << "\n";
            return 2;
        }
        // Declared outside the inner try, so that its handler can still put the finished pages in
        // place.
        TWriter writer(Options.Out, Out);
        try {
            // The page builders take a study pointer, while the study is a local object here; the
            // wrapper has to live for as long as the pointer is in use.
            const Pages::TBorrowed<Palvoro::TStudy> borrowed(study);
            const Templates::TStudyPointer pointer = borrowed.Get();
            const Templates::TTemplateItemsDesc itemsDesc(itemDesc);
            const ResDescTemplates::TTemplateItemsDesc resDescItemsDesc(itemDesc);

            if (haveTemplate) {
                // Pages are made from the first template; further ones in the set are not gone
                // through here.
                const Templates::TTemplate& t = templates->Get(0);
                // The types 0 and 1 tell the two groups' nodes apart, as both have the same node
                // kind and their tabs start from 0.
                WriteTabGroupPages(pointer, t.GetDocDesc(), 0, "docdesc", itemsDesc, *manager, dbs, shown, writer);
                WriteTabGroupPages(pointer, t.GetStudyDesc(), 1, "studydesc", itemsDesc, *manager, dbs, shown, writer);
            }
            // May be null. Then neither the overview page nor the four lists below are written.
            Palvoro::TOtherStudyMaterials* studyMaterials = study.GetStudyDescription().GetOtherStudyMaterials();
            if (studyMaterials != nullptr) {
                writer.Page("otherstudymaterials.html", "GetOtherStudyMaterialsAsHTML", "",
                            shown.Has(Ombrix::nkOtherStudyMaterials, -1, -1, -1, -1, -1),
                            Pages::GetOtherStudyMaterialsAsHTML(*studyMaterials, dbs));
                WriteMaterialsPages(studyMaterials->GetRelatedMaterials(), "related-materials", Ombrix::nkRelatedMaterials,
                                    dbs, shown, writer);
                WriteMaterialsPages(studyMaterials->GetRelatedStudies(), "related-studies", Ombrix::nkRelatedStudies, dbs,
                                    shown, writer);
                WriteMaterialsPages(studyMaterials->GetRelatedPublications(), "related-publications",
                                    Ombrix::nkRelatedPublications, dbs, shown, writer);
                WriteMaterialsPages(studyMaterials->GetReferences(), "references", Ombrix::nkReferences, dbs, shown,
                                    writer);
            }
            // This list is returned by reference, so its page is written for any study, even with
            // no materials in it.
            WriteMaterialsPages(&study.GetOtherMaterials(), "study", Ombrix::nkOtherMaterials, dbs, shown, writer);

            // One cache and one preview serve the variables of all datasets; inside the loop they
            // would start anew with each dataset.
            BufferedStatistics::TBufferedStatistics cache;
            PalvoroTavrane::TPalvoroStatPreview preview(common);
            for (int i = 0; i < study.DatasetCount(); ++i) {
                Palvoro::TDataset& dataset = study.GetDatasetAtIndex(i);
                // The loop runs by position, but the builders, file names and lookups take the ID:
                // a dataset at position 0 with ID 5 gives dataset-5.html.
                const int id = dataset.GetID();
                const std::string d = std::to_string(id);
                if (haveTemplate) {
                    // The builders get the whole set, while the number of tabs is taken from its
                    // first template.
                    const Templates::TTemplates& set = *templates;
                    writer.Page("filedesc-" + d + ".html", "GetFileDescAsHTML", Attr("dataset", id),
                                shown.Has(Ombrix::nkFileDescGroup, -1, -1, -1, id, -1),
                                Pages::GetFileDescAsHTML(pointer, id, set, itemsDesc, *manager));
                    for (int t = 0; t < set.Get(0).GetFileDesc().Count(); ++t)
                        writer.Page("filedesc-" + d + "-tab-" + std::to_string(t) + ".html", "GetFileDescTabAsHTML",
                                    Attr("dataset", id) + Attr("tab", t),
                                    shown.Has(Ombrix::nkFileDescTab, -1, t, -1, id, -1),
                                    Pages::GetFileDescTabAsHTML(pointer, id, t, set, itemsDesc, *manager));
                }
                // Needs no template, so it is written for each dataset in any case, as are the
                // info and statistics pages of the variables.
                writer.Page("dataset-" + d + ".html", "GetDatasetInfoAsHTML", Attr("dataset", id),
                            shown.Has(Ombrix::nkDataset, -1, -1, -1, id, -1), Pages::GetDatasetInfoAsHTML(dataset, dbs));
                for (int v = 0; v < dataset.VarCount(); ++v) {
                    // Neither the file name nor the builders' arguments include the dataset, so
                    // this relies on variable IDs being unique across the study.
                    const int varID = dataset.GetVarAtIndex(v).GetID();
                    const std::string stem = "var-" + std::to_string(varID);
                    const std::string attrs = Attr("dataset", id) + Attr("var", varID);
                    // A variable has one node in the tree, so its pages share this one answer.
                    const bool varShown = shown.Has(Ombrix::nkVariable, -1, -1, -1, id, varID);
                    writer.Page(stem + "-info.html", "GetVarInfoAsHTML", attrs, varShown,
                                Pages::GetVarInfoAsHTML(pointer, varID, dbs));
                    if (haveTemplate)
                        writer.Page(stem + "-doc.html", "GetVarDocAsHTML", attrs, varShown,
                                    Pages::GetVarDocAsHTML(pointer, varID, *templates, itemsDesc, *manager));
                    writer.Page(stem + "-stats.html", "GetFormattedStatistics", attrs, varShown,
                                preview.GetFormattedStatistics(pointer, varID, cache));
                }
            }

            Palvoro::TVarGroups& groups = study.GetVarGroups();
            // Lives outside the loop, so the numbering runs on from one top group to the next
            // instead of starting again at 0.
            int counter = 0;
            for (int i = 0; i < groups.VarGroupCount(); ++i)
                WriteVarGroupPages(groups.GetVarGroup(i).GetDef(), counter, dbs, shown, writer);

            if (haveResDescTemplate) {
                const ResDescTemplates::TTabGroup& group = resDescTemplates->Get(0).GetTabGroup();
                // Comes from the name made absolute at the start, so the folder for relative
                // resources does not depend on the current one.
                const std::string studyFile = study.GetStudyFileName().GetFullName();
                PalvoroImpl::TExternalResourcesImpl& resources = *study.GetExternalResources().GetImpl();
                for (int r = 0; r < resources.ExtResDefCount(); ++r) {
                    // The number r names the files, but the tree is asked by this pointer, given
                    // in the last position of the lookup with the one before it null.
                    Palvoro::TExtResDef* def = resources.GetExtResDef(r);
                    const std::string stem = "resdesc-" + std::to_string(r);
                    const Palvoro::TResourceDescriptionPointer desc = def->GetResourceDescription();
                    writer.Page(stem + ".html", "GetResDescAsHTML", Attr("index", r),
                                shown.Has(Ombrix::nkExtRes, -1, -1, -1, -1, -1, nullptr, def),
                                Pages::GetResDescAsHTML(studyFile, desc, group, resDescItemsDesc, *resDescManager, dbs));
                    // The tabs belong to the template, not the resource: with 4 resources and 3
                    // tabs there are 4 main pages and 12 tab pages, the same set for each
                    // resource.
                    for (int t = 0; t < group.Count(); ++t)
                        writer.Page(stem + "-tab-" + std::to_string(t) + ".html", "GetResDescTabAsHTML",
                                    Attr("index", r) + Attr("tab", t),
                                    shown.Has(Ombrix::nkResDescTab, -1, t, -1, -1, -1, nullptr, def),
                                    Pages::GetResDescTabAsHTML(desc, group, t, resDescItemsDesc, *resDescManager));
                }
            }
        } catch (const std::exception&) {
            // The pages made before the error are in place and said, as each was at once before.
            writer.FinishBeforeAnError();
            throw;
        }
        // Inside the outer try, so that a page which can't be put in place at the end still gives
        // an error line and status 2. Left out, the last pages could go unreported.
        writer.Finish();
    } catch (const std::exception& e) {
        Out << "error " << Quote(e.what()) << "\n";
        return 2;
    }
    // Also reached after a "template error" or "none" line: missing template pages do not change
    // the status.
    return 0;
}

} // namespace StudyPages
