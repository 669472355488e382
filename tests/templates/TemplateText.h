/*
 * Turns items, tabs, groups and whole templates into text, so that one string comparison in a test
 * covers all the fields written out. TemplateText calls GroupText for each of the four groups,
 * that calls ItemText for each item, and ItemText finds the concrete class through KindText, which
 * adds the default value and any vocabulary. The ValueText and Fields overloads format the values
 * at the bottom of that chain. The expected strings in the tests repeat these formats letter for
 * letter, so a change of a separator or a word here has to be made there too.
 */
#pragma once
// Test helpers for the study templates: stub item edits of both families, and one line of text
// per item that shows everything the item holds, so that tests compare whole items and models.
#include <string>
#include <vector>

#include "palvoro/texts/Link.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/TemplateEditItems.h"
#include "templates/Templates.h"

namespace Testing {

// An edit that binds nothing, of any kind code.
class TStubItemEdit : public Templates::TItemEdit {
public:
    TStubItemEdit(std::string ID, int Kind) : MID(std::move(ID)), MKind(Kind) {}
    std::string GetID() const override { return MID; }
    int GetKind() const override { return MKind; }
    bool IsSingleLine() const override { return false; }

private:
    std::string MID;
    int MKind;
};

// A resource-description edit that binds nothing, of any kind code.
class TStubResDescEdit : public ResDescTemplates::TItemEdit {
public:
    TStubResDescEdit(std::string ID, int Kind) : MID(std::move(ID)), MKind(Kind) {}
    std::string GetID() const override { return MID; }
    int GetKind() const override { return MKind; }
    int GetValueForm() const override { return 0; }
    bool IsSingleLine() const override { return false; }

private:
    std::string MID;
    int MKind;
};

inline void InstallStub(Templates::TItemEditManager& Manager, const std::string& ID, int Kind)
{
    // The new stub goes straight into a shared pointer, so no raw pointer is left to the caller
    // when Install throws on an ID already taken.
    Manager.Install(Memory::TShared<Templates::TItemEdit>(new TStubItemEdit(ID, Kind)));
}

inline std::string Join(const std::vector<std::string>& Parts)
{
    std::string text;
    // The separator goes between parts and empty parts keep their place, so four empty strings
    // give "|||". An empty vector and a vector with one empty string both give an empty text.
    for (std::size_t i = 0; i < Parts.size(); ++i)
        text += (i == 0 ? "" : "|") + Parts[i];
    return text;
}

// The overload is chosen by the element type of a list. A new element type needs its own overload
// above the generic ValueText template, because a template finds functions of this namespace for
// Palvoro types only if they are declared before it.
inline std::string Fields(const Palvoro::TProducer& v) { return Join({v.Name, v.Abbreviation, v.Affiliation, v.Role}); }
inline std::string Fields(const Palvoro::TFunding& v) { return Join({v.Agency, v.Abbreviation, v.Role, v.GrantNumber}); }
inline std::string Fields(const Palvoro::TAuthor& v) { return Join({v.Name, v.Affiliation}); }
inline std::string Fields(const Palvoro::TAcknowledgment& v) { return Join({v.Name, v.Affiliation, v.Role}); }
inline std::string Fields(const Palvoro::TDistributor& v) { return Join({v.Name, v.Abbreviation, v.Affiliation, v.URI}); }
inline std::string Fields(const Palvoro::TContact& v) { return Join({v.Name, v.Affiliation, v.EMail, v.URI}); }
inline std::string Fields(const Palvoro::TKeyword& v) { return Join({v.Text, v.Vocab, v.VocabURI}); }
inline std::string Fields(const Palvoro::TCountry& v) { return Join({v.Name, v.Abbreviation}); }
inline std::string Fields(const Palvoro::TDataCollector& v) { return Join({v.Name, v.Abbreviation, v.Affiliation}); }
inline std::string Fields(const Palvoro::TStorageLocation& v) { return Join({v.Name, v.URI}); }

inline std::string ValueText(bool Value) { return Value ? "true" : "false"; }
inline std::string ValueText(const std::string& Value) { return "'" + Value + "'"; }
inline std::string ValueText(const Utils::TDate& Value) { return "date(" + Value.ToString() + ")"; }
inline std::string ValueText(const Palvoro::TLinkedText& Value)
{
    // The link is dereferenced unchecked, so the value must have one. A newly made linked text has
    // a link with empty fields and prints as '|||'.
    const Palvoro::TLink& link = *Value.GetLink();
    return "'" + Join({Value.GetText(), link.GetURI(), link.GetTitle(), link.GetRole()}) + "'";
}
inline std::string ValueText(const Palvoro::TLinkedTextList& Value)
{
    std::string text;
    // Get returns a pointer-like element here, hence the dereference, and the elements are linked
    // texts without a Fields overload, so the generic template below could not serve this list.
    for (int i = 0; i < Value.Count(); ++i)
        text += "[" + ValueText(*Value.Get(i)) + "]";
    return "list(" + text + ")";
}
inline std::string ValueText(const Palvoro::TUniverse& Value)
{
    return "universe(" + ValueText(Value.GetText()) + (Value.IsIncludedInUniverse() ? " included)" : " excluded)");
}
inline std::string ValueText(const Palvoro::TTimeSpans& Value)
{
    // The count alone goes into the text, so equal texts mean equally many spans and say nothing
    // about the spans themselves.
    return "spans(" + std::to_string(Value.Count()) + ")";
}
template <typename TList>
std::string ValueText(const TList& Value)
{
    std::string text;
    for (int i = 0; i < Value.Count(); ++i)
        text += "[" + Fields(Value.Get(i)) + "]";
    return "list(" + text + ")";
}

inline std::string VocabularyText(const Templates::TControlledVocabulary& Vocabulary)
{
    return " vocab(" + Join(Vocabulary.GetValues()) + ")";
}
inline std::string NodeText(const Templates::TCtrlKeywordsVocabItem& Node)
{
    std::string text;
    // Each child is put in braces together with its own subtree, and a node without children ends
    // the recursion. Society with Health above Sleep, and Work beside Health, gives
    // {Society{Health{Sleep}}{Work}}.
    for (int i = 0; i < Node.Count(); ++i)
        text += "{" + Node.Get(i).GetValue() + NodeText(Node.Get(i)) + "}";
    return text;
}
inline std::string VocabularyText(const Templates::TCtrlKeywordsVocab& Vocabulary)
{
    // The vocabulary is passed as the root node, and since NodeText writes children and not the
    // node it is given, the root adds no braces of its own.
    return " kwvocab(" + Vocabulary.GetName() + "|" + Vocabulary.GetURI() + NodeText(Vocabulary) + ")";
}

// Returns false and leaves Text as it was when the item is not a TItem, so calls can be chained
// until one matches.
template <typename TItem>
bool KindText(const Templates::TTabItem& Item, std::string& Text)
{
    // The cast also accepts classes derived from TItem, so a subclass prints like its base.
    const auto* item = dynamic_cast<const TItem*>(&Item);
    if (!item)
        return false;
    Text += " default=" + ValueText(item->GetDefaultValue());
    // The requires test is settled at compile time for each class: those with the getter print the
    // vocabulary even when it is empty, as vocab(), and the others print nothing for it.
    if constexpr (requires { item->GetCtrlVocab(); })
        Text += VocabularyText(item->GetCtrlVocab());
    if constexpr (requires { item->GetKWCtrlVocab(); })
        Text += VocabularyText(item->GetKWCtrlVocab());
    return true;
}

// "kind=K id=… label=… description=… fixed mandatory default=… vocab(…)".
inline std::string ItemText(const Templates::TTabItem& Item)
{
    using namespace Templates;
    std::string text = "kind=" + std::to_string(Item.GetKind()) + " id=" + Item.GetID() + " label='" +
                       Item.GetLabel() + "' description='" + Item.GetDescription() + "'" +
                       (Item.IsFixed() ? " fixed" : "") + (Item.IsMandatory() ? " mandatory" : "");
    // The chain stops at the first match, so the default is written once. Because the cast accepts
    // subclasses, a class derived from another in this list would have to stand before its base.
    const bool known =
        KindText<TBooleanItem>(Item, text) || KindText<TAttributeItem>(Item, text) || KindText<TURIItem>(Item, text) ||
        KindText<TTextItem>(Item, text) || KindText<TLinkedTextItem>(Item, text) ||
        KindText<TLinkedTextListItem>(Item, text) || KindText<TDateItem>(Item, text) ||
        KindText<TProducersItem>(Item, text) || KindText<TFundingsItem>(Item, text) ||
        KindText<TAuthorsItem>(Item, text) || KindText<TAcknowledgmentsItem>(Item, text) ||
        KindText<TDistributorsItem>(Item, text) || KindText<TContactsItem>(Item, text) ||
        KindText<TKeywordsItem>(Item, text) || KindText<TTimeSpansItem>(Item, text) ||
        KindText<TCountriesItem>(Item, text) || KindText<TDataCollectorsItem>(Item, text) ||
        KindText<TStorageLocationsItem>(Item, text) || KindText<TUniverseItem>(Item, text);
    // An item of none of these classes keeps its common fields and gets a marker in place of a
    // default.
    return known ? text : text + " (unknown class)";
}

inline std::string GroupText(const Templates::TTabGroup& Group)
{
    std::string text = "group label='" + Group.GetCustomLabel() + "'\n";
    // Tabs are indented by one blank and items by two, each on its own line, so a difference shows
    // at which level it lies.
    for (int t = 0; t < Group.Count(); ++t) {
        const Templates::TTab& tab = Group.Get(t);
        text += " tab '" + tab.GetName() + "'\n";
        for (int i = 0; i < tab.Count(); ++i)
            text += "  " + ItemText(*tab.Get(i)) + "\n";
    }
    return text;
}

inline std::string TemplateText(const Templates::TTemplate& Template)
{
    // The four flags are written without separators, so all set gives truetruetruetrue. The groups
    // carry no name of their own, only their custom label, so their fixed order is what tells them
    // apart.
    return "template '" + Template.GetName() + "' version='" + Template.GetVersion() + "' organization='" +
           Template.GetOrganization() + "' author='" + Template.GetAuthor() + "' description='" +
           Template.GetDescription() + "' created=" + ValueText(Template.GetCreated()) +
           " modified=" + ValueText(Template.GetModified()) + " flags=" +
           ValueText(Template.IsOtherStudyMaterialsVisible()) + ValueText(Template.IsOtherMaterialsVisible()) +
           ValueText(Template.IsCellNotesVisible()) + ValueText(Template.IsCubeSetupsVisible()) + "\n" +
           GroupText(Template.GetDocDesc()) + GroupText(Template.GetStudyDesc()) +
           GroupText(Template.GetFileDesc()) + GroupText(Template.GetVarDesc());
}

} // namespace Testing
