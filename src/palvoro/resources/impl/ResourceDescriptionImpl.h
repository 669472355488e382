#pragma once
#include <map>
#include <string>

#include "fileutils/FileName.h"
#include "palvoro/resources/ResourceDescription.h"
#include "palvoro/resources/impl/MLObject.h"

namespace PalvoroImpl {

class TExtResDefImpl;
class TStudyImpl;

class TResourceDescriptionImpl : public TMLObject {
public:
    explicit TResourceDescriptionImpl(TExtResDefImpl* Owner = nullptr) : MOwner(Owner) {}

    void SetOwner(TExtResDefImpl* Owner) { MOwner = Owner; }
    // Through the definition and its container; null as soon as one link is missing.
    TStudyImpl* GetStudyImpl() const;
    // Sets the modified flag and tells the definition.
    void SetModified();

    // Asked anew at every getter, so values fetched after a switch of the study language answer
    // in the new one; without a study, the default language.
    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;

    TExtResDefImpl* MOwner;
    bool MModified = false;
    std::string MID;
    bool MIsFile = false;
    Palvoro::TMLString MURI;
    FileUtils::TFileName MDefaultFile;
    std::map<std::string, FileUtils::TFileName> MFiles;
#define PALVORO_RESDESC_PART_FIELD(Field, Class) Palvoro::Class M##Field;
#define PALVORO_RESDESC_LIST_FIELD(Field, Item, Reading) Palvoro::TStringList M##Field;
#define PALVORO_RESDESC_TEXT_FIELD(Field, Reading) Palvoro::TMLString M##Field;
    PALVORO_RESDESC_CONTENT(PALVORO_RESDESC_PART_FIELD, PALVORO_RESDESC_LIST_FIELD, PALVORO_RESDESC_TEXT_FIELD)
#undef PALVORO_RESDESC_PART_FIELD
#undef PALVORO_RESDESC_LIST_FIELD
#undef PALVORO_RESDESC_TEXT_FIELD
};

} // namespace PalvoroImpl
