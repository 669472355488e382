#pragma once
// The descriptions of resource-description template items by identifier, from the
// item-descriptions language database: the label first of all, which labels an item whose
// template gives none.
#include <memory>
#include <string>

#include "core/CopyProtected.h"

namespace Translation::LangDB {
class TLanguageDB;
}

namespace ResDescTemplates {

class TItemDesc {
public:
    void SetLabel(const std::string& Text) { MLabel = Text; }
    void SetDefinition(const std::string& Text) { MDefinition = Text; }
    void SetPurpose(const std::string& Text) { MPurpose = Text; }
    void SetNotes(const std::string& Text) { MNotes = Text; }
    void SetNotToBeConfusedWith(const std::string& Text) { MNotToBeConfusedWith = Text; }
    void SetExamples(const std::string& Text) { MExamples = Text; }
    void SetMandatory(bool Value) { MMandatory = Value; }
    void SetRecommended(bool Value) { MRecommended = Value; }
    void SetDublinCore(bool Value) { MDublinCore = Value; }

    std::string GetLabel() const { return MLabel; }
    std::string GetDefinition() const { return MDefinition; }
    std::string GetPurpose() const { return MPurpose; }
    std::string GetNotes() const { return MNotes; }
    std::string GetNotToBeConfusedWith() const { return MNotToBeConfusedWith; }
    std::string GetExamples() const { return MExamples; }
    bool IsMandatory() const { return MMandatory; }
    bool IsRecommended() const { return MRecommended; }
    bool IsDublinCore() const { return MDublinCore; }

private:
    std::string MLabel;
    std::string MDefinition;
    std::string MPurpose;
    std::string MNotes;
    std::string MNotToBeConfusedWith;
    std::string MExamples;
    bool MMandatory = false;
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

} // namespace ResDescTemplates
