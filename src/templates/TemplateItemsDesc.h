#pragma once
// The descriptions of study template items by identifier, from the item-descriptions language
// database: the label first of all, which labels an item whose template gives none.
#include <string>

#include "core/CopyProtected.h"

namespace Translation::LangDB {
class TLanguageDB;
}

namespace Templates {

class TItemDesc {
public:
    void SetLabel(const std::string& Text) { MLabel = Text; }
    void SetText(const std::string& Text) { MText = Text; }
    void SetDDINO(const std::string& Text) { MDDINO = Text; }
    void SetRecommended(bool Value) { MRecommended = Value; }
    void SetDublinCore(bool Value) { MDublinCore = Value; }

    std::string GetLabel() const { return MLabel; }
    std::string GetText() const { return MText; }
    std::string GetDDINO() const { return MDDINO; }
    bool IsRecommended() const { return MRecommended; }
    bool IsDublinCore() const { return MDublinCore; }

private:
    std::string MLabel;
    std::string MText;
    std::string MDDINO;
    bool MRecommended = false;
    bool MDublinCore = false;
};

class TTemplateItemsDesc : public TCopyProtected {
public:
    // The database must outlive this object; every call reads it in its active language.
    explicit TTemplateItemsDesc(Translation::LangDB::TLanguageDB& Database) : MDatabase(Database) {}

    // Whether the database holds ID + "$Label".
    bool Contains(const std::string& ID) const;
    // Contains(ID) is a precondition.
    TItemDesc Get(const std::string& ID) const;

private:
    Translation::LangDB::TLanguageDB& MDatabase;
};

} // namespace Templates
