/*
 * Walks a parsed codebook depth first and compares each element with a table of permitted
 * children, collecting complaints instead of stopping at the first. The table rows are short
 * strings, expanded once into ordered slots that the walk matches against the children from left
 * to right. Fixed attribute words are judged during the walk, while IDs and references are only
 * gathered, because a reference may stand before the element it names. They are resolved once the
 * walk is over, from state kept in the checker, so one checker object serves one document. Absent
 * children go unreported, except in an empty invalrng.
 */
#pragma once
// The structure check that stands in for the DDI 1.2.2 schema: each element's children in their
// order, which of them may repeat, the fixed attribute words, and the IDs, unique in the document,
// with the references that name them, each naming an element of the kind it refers to.
// CheckCodebook returns one line per fault, empty for a sound codebook.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "xml/Attribute.h"
#include "xml/Element.h"

namespace DDITesting {

// One slot in an element's ordered list of children. Repeats belongs to the slot, not to a name,
// so a repeating choice may mix its names in any sequence.
struct TChild {
    std::set<std::string> Names;  // one name, or the names of a choice ("item|range")
    bool Repeats = false;
};

// Turns a row of the table into slots, one for each word between blanks. "titl IDNo" gives two
// single slots; "item|range*" gives one repeating slot that accepts either name.
inline std::vector<TChild> Children(const std::string& Spec)
{
    std::vector<TChild> children;
    std::istringstream words(Spec);
    for (std::string word; words >> word;) {
        TChild child;
        // The star must come off before the split at '|', or the last name of a choice would be
        // stored as "range*" and match no element. back() is safe here because >> never yields an
        // empty word.
        if (word.back() == '*') {
            child.Repeats = true;
            word.pop_back();
        }
        std::istringstream names(word);
        for (std::string name; std::getline(names, name, '|');)
            child.Names.insert(name);
        children.push_back(child);
    }
    return children;
}

// Element name -> children in order. Linked texts take ExtLink children; every element not named
// here holds text alone.
inline const std::map<std::string, std::vector<TChild>>& ContentModel()
{
    // Built on the first call and shared by all later ones, so the reference returned stays valid.
    // The key is the name alone: an element has the same children wherever it stands, as with
    // notes or universe.
    static const std::map<std::string, std::vector<TChild>> model = [] {
        const std::string citation = "titlStmt rspStmt prodStmt distStmt serStmt verStmt biblCit holdings notes";
        std::map<std::string, std::vector<TChild>> m = {
            {"codeBook", Children("docDscr stdyDscr fileDscr* dataDscr otherMat*")},
            {"docDscr", Children("citation guide docStatus docSrc notes")},
            {"citation", Children(citation)},
            {"docSrc", Children(citation)},
            {"titlStmt", Children("titl subTitl altTitl parTitl IDNo")},
            {"rspStmt", Children("AuthEnty* othId*")},
            {"othId", Children("p")},
            {"prodStmt", Children("producer* copyright prodDate prodPlac software fundAg* grantNo*")},
            {"distStmt", Children("distrbtr* contact* depositr depDate distDate")},
            {"serStmt", Children("serName serInfo")},
            {"verStmt", Children("version verResp notes")},
            {"stdyDscr", Children("citation stdyInfo method dataAccs othrStdyMat")},
            {"stdyInfo", Children("subject abstract sumDscr notes")},
            {"subject", Children("keyword* topcClas*")},
            {"sumDscr", Children("timePrd* collDate* nation* geogCover* geogUnit* anlyUnit universe* dataKind")},
            {"method", Children("dataColl notes anlyInfo stdyClas")},
            {"dataColl", Children("timeMeth dataCollector* frequenc sampProc* deviat collMode resInstru sources "
                                  "collSitu actMin ConOps weight cleanOps")},
            {"sources", Children("dataSrc")},
            {"anlyInfo", Children("respRate EstSmpErr dataAppr")},
            {"dataAccs", Children("setAvail useStmt notes")},
            {"setAvail", Children("accsPlac* origArch avlStatus collSize complete fileQnty notes")},
            {"useStmt", Children("confDec specPerm restrctn contact* citReq deposReq conditions disclaimer")},
            {"othrStdyMat", Children("relMat* relStdy* relPubl* othRefs*")},
            {"relMat", Children("citation")},
            {"relStdy", Children("citation")},
            {"relPubl", Children("citation")},
            {"othRefs", Children("citation")},
            {"fileDscr", Children("fileTxt notes")},
            {"fileTxt", Children("fileName fileCont fileStrc dimensns fileType filePlac dataChck ProcStat dataMsng "
                                 "verStmt")},
            {"fileStrc", Children("recGrp")},
            {"dimensns", Children("caseQnty varQnty")},
            {"dataDscr", Children("varGrp* var*")},
            {"varGrp", Children("labl txt defntn universe notes")},
            {"var", Children("location labl imputation security embargo respUnit anlysUnit qstn valrng invalrng "
                             "undocCod universe TotlResp sumStat* txt stdCatgry catgry* codInstr verStmt concept* "
                             "varFormat notes")},
            {"qstn", Children("preQTxt qstnLit postQTxt ivuInstr")},
            {"valrng", Children("range")},
            {"invalrng", Children("item|range*")},
            {"catgry", Children("catValu labl txt catStat* catgry*")},
            {"otherMat", Children("labl txt notes")},
        };
        // emplace leaves an existing row alone, so a name that already has its own children above
        // would keep them if it were added here too.
        for (const char* linked :
             {"guide", "docStatus", "notes", "prodPlac", "serInfo", "biblCit", "version", "verResp", "abstract",
              "geogCover", "geogUnit", "anlyUnit", "universe", "dataKind", "timeMeth", "frequenc", "sampProc",
              "deviat", "collMode", "resInstru", "dataSrc", "collSitu", "actMin", "ConOps", "weight", "cleanOps",
              "respRate", "EstSmpErr", "dataAppr", "stdyClas", "origArch", "avlStatus", "collSize", "complete",
              "fileQnty", "restrctn", "citReq", "deposReq", "conditions", "disclaimer", "fileCont", "filePlac",
              "dataChck", "ProcStat", "dataMsng", "txt", "defntn", "embargo", "stdCatgry"})
            m.emplace(linked, Children("ExtLink*"));
        return m;
    }();
    return model;
}

// Attribute -> its words, wherever it stands; "type" depends on the element.
inline std::string CheckWords(const XML::TElement& Element, const std::string& Attribute, const std::string& Value)
{
    static const std::map<std::string, std::set<std::string>> words = {
        {"intrvl", {"contin", "discrete"}}, {"wgt", {"wgt"}},           {"missing", {"Y"}},
        {"clusion", {"I", "E"}},            {"wgtd", {"wgtd"}},         {"UNITS", {"REAL"}},
        {"required", {"yes", "no"}},        {"level", {"study"}},
        {"event", {"single", "start", "end", "notBefore"}},
    };
    static const std::map<std::string, std::set<std::string>> types = {
        {"varGrp", {"section", "multipleResp", "grid", "display", "repetition", "subject", "version", "iteration",
                    "analysis", "pragmatic", "record", "file", "randomized", "other"}},
        {"sumStat", {"vald", "invd", "min", "max", "mean", "stdev"}},
        {"catStat", {"freq"}},
        {"fileStrc", {"relational"}},
        {"varFormat", {"numeric", "character"}},
        {"version", {}},
    };
    // Stays null when no word list applies to the attribute, and the value then passes unchecked.
    const std::set<std::string>* allowed = nullptr;
    if (Attribute == "type") {
        const auto found = types.find(Element.GetName().GetNarrow());
        // A type on an element that is not listed, or is listed with an empty set as version is,
        // may hold any text.
        if (found == types.end() || found->second.empty())
            return std::string();
        allowed = &found->second;
    } else if (const auto found = words.find(Attribute); found != words.end()) {
        allowed = &found->second;
    }
    // Words are compared exactly, case included: "Y" passes for missing, "y" does not.
    if (allowed == nullptr || allowed->count(Value) != 0)
        return std::string();
    return Element.GetName().GetNarrow() + "/@" + Attribute + " holds the foreign word '" + Value + "'";
}

class TCodebookCheck {
public:
    // The walk has to finish before the loop over MRefs. A varGrp stands before the var elements
    // it names, so their IDs are not yet known when its attribute is read.
    std::vector<std::string> Run(const XML::TElement& Root)
    {
        if (Root.GetName().GetNarrow() != "codeBook")
            MFaults.push_back("the root is " + Root.GetName().GetNarrow());
        Walk(Root, "codeBook");
        for (const auto& [where, refs] : MRefs) {
            std::istringstream words(refs);
            // Recovers the attribute from the recorded place: "codeBook/dataDscr/varGrp/@var"
            // gives "var", which decides the kind of element the reference may name.
            const std::string attribute = where.substr(where.rfind('@') + 1);
            // One attribute may name several IDs separated by blanks, and each is looked up by
            // itself. An empty value yields no words and so no fault.
            for (std::string ref; words >> ref;) {
                const auto found = MIDs.find(ref);
                if (found == MIDs.end())
                    MFaults.push_back(where + " names no ID: " + ref);
                else if (RefersTo(attribute).count(found->second) == 0)
                    MFaults.push_back(where + " names " + ref + ", the ID of a " + found->second);
            }
        }
        return MFaults;
    }

private:
    // The elements a reference attribute may name: a data file is its fileDscr, or its fileName
    // when the ID stands there.
    static const std::set<std::string>& RefersTo(const std::string& Attribute)
    {
        static const std::set<std::string> files = {"fileDscr", "fileName"}, vars = {"var"}, groups = {"varGrp"};
        // The attributes left for the last case are var, wgt-var and keyvar. A new reference
        // attribute lands there too unless it gets a case of its own.
        return Attribute == "files" || Attribute == "recGrp" ? files : Attribute == "varGrp" ? groups : vars;
    }

    // Path holds element names without an index, so faults in two sibling var elements read the
    // same.
    void Walk(const XML::TElement& Element, const std::string& Path)
    {
        CheckAttributes(Element, Path);
        const auto& model = ContentModel();
        const auto found = model.find(Element.GetName().GetNarrow());
        // The loop below judges only children that are present and would pass over an invalrng
        // with none.
        if (Element.GetName().GetNarrow() == "invalrng" && Element.GetElementCount() == 0)
            MFaults.push_back(Path + " is an empty invalrng");
        // The slot of the last child that fitted. It never moves back, which is what enforces the
        // order.
        std::size_t position = 0;
        std::string last;
        for (unsigned i = 0; i < Element.GetElementCount(); ++i) {
            const XML::TElement& child = *Element.GetElement(i);
            const std::string name = child.GetName().GetNarrow();
            const std::string childPath = Path + "/" + name;
            if (found == model.end()) {
                MFaults.push_back(childPath + ": " + Element.GetName().GetNarrow() + " holds no elements");
                // Skips the child's subtree as well, so IDs and references below it are not
                // gathered.
                continue;
            }
            const auto& children = found->second;
            // The search starts at the current slot, not after it, so that a repeating element can
            // match again. In a citation holding titlStmt, prodStmt, rspStmt, the slot goes 0,
            // then 2; rspStmt is slot 1 and is not found from there on.
            std::size_t k = position;
            while (k < children.size() && children[k].Names.count(name) == 0)
                ++k;
            if (k == children.size()) {
                // Looks through the whole list again to tell a misplaced child from a foreign one.
                // Neither moves the slot, so one stray child does not make the following ones
                // faulty.
                bool known = false;
                for (const auto& c : children)
                    known = known || c.Names.count(name) != 0;
                MFaults.push_back(childPath + (known ? " is out of order" : " is not a child of " + Element.GetName().GetNarrow()));
            } else {
                // Being at the same slot does not prove a repeat: slot 0 is also the starting
                // point before anything has matched. Comparing with the previous sibling's name
                // settles it, so a titl after a foreign first child is accepted, while titl
                // directly after titl is a fault.
                if (k == position && i > 0 && name == last && !children[k].Repeats)
                    MFaults.push_back(childPath + " repeats a single element");
                position = k;
            }
            last = name;
            // A misplaced, repeated or foreign child is still walked, so its own faults show and
            // its IDs can be referred to.
            Walk(child, childPath);
        }
    }

    void CheckAttributes(const XML::TElement& Element, const std::string& Path)
    {
        // Only the attributes named here are looked at; others pass without a fault. A new word
        // list in CheckWords takes effect only if its attribute is in this list.
        for (const char* name : {"ID", "files", "wgt-var", "var", "varGrp", "recGrp", "keyvar", "intrvl", "wgt",
                                 "missing", "clusion", "event", "type", "wgtd", "UNITS", "required", "level"}) {
            if (!Element.HasAttribute(name))
                continue;
            const std::string value = Element.GetAttribute(name)->GetValue();
            const std::string attribute = name;
            if (attribute == "ID") {
                // The cast matters because isalpha is undefined for negative char values, which
                // bytes outside ASCII can give.
                if (value.empty() || !(std::isalpha(static_cast<unsigned char>(value[0])) || value[0] == '_'))
                    MFaults.push_back(Path + "/@ID '" + value + "' starts with no letter or _");
                // A malformed ID is registered all the same, so references to it raise no second
                // fault. For a duplicate the first holder stays, and references are judged by that
                // element's kind.
                if (!MIDs.emplace(value, Element.GetName().GetNarrow()).second)
                    MFaults.push_back(Path + "/@ID '" + value + "' is a duplicate");
            } else if (attribute == "files" || attribute == "wgt-var" || attribute == "var" ||
                       attribute == "varGrp" || attribute == "recGrp" || attribute == "keyvar") {
                MRefs.emplace_back(Path + "/@" + attribute, value);
            } else if (const std::string fault = CheckWords(Element, attribute, value); !fault.empty()) {
                MFaults.push_back(Path + ": " + fault);
            }
        }
    }

    std::vector<std::string> MFaults;
    std::map<std::string, std::string> MIDs; // ID -> the name of the element that holds it
    // The place of each reference attribute, ending in "/@" and its name, with the unsplit value,
    // in document order.
    std::vector<std::pair<std::string, std::string>> MRefs;
};

// A new checker for each call, since faults and IDs left from an earlier run would mix into the
// next and make its IDs look like duplicates.
inline std::vector<std::string> CheckCodebook(const XML::TElement& Root) { return TCodebookCheck().Run(Root); }

} // namespace DDITesting
