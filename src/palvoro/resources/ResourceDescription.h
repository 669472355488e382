#pragma once
// The catalogue record of one of a study's other materials: an identifier, where the resource is
// (a file per language, or a URI per language), fifteen parts, six lists and three texts. It
// answers in the study's language and tells its resource definition of every change.
#include <map>
#include <memory>
#include <string>

#include "core/CopyProtected.h"
#include "core/Memory.h"
#include "fileutils/FileName.h"
#include "palvoro/resources/MLString.h"
#include "palvoro/resources/ResDescParts.h"

namespace PalvoroImpl {
class TResourceDescriptionImpl;
}

// The content fields in the order the document writes them: parts, wrapped text lists (with
// their item name) and texts, each with how its texts are read.
#define PALVORO_RESDESC_CONTENT(PART, LIST, TEXT) \
    PART(Titles, TTitles)                         \
    LIST(Creators, Creator, MULTI_LINE)           \
    PART(Subjects, TSubjects)                     \
    PART(Description, TDescription)               \
    LIST(Publishers, Publisher, MULTI_LINE)       \
    LIST(Contributors, Contributor, MULTI_LINE)   \
    PART(Dates, TResDescDates)                    \
    PART(Format, TFormat)                         \
    PART(Identifiers, TIdentifiers)               \
    LIST(Sources, Source, MULTI_LINE)             \
    LIST(Languages, Language, ONE_LINE)           \
    PART(Relations, TRelations)                   \
    PART(Coverage, TCoverage)                     \
    PART(Rights, TRights)                         \
    TEXT(Accessibility, MULTI_LINE)               \
    PART(Addressees, TAddressees)                 \
    TEXT(Aggregation, ONE_LINE)                   \
    PART(Audience, TAudience)                     \
    TEXT(Status, MULTI_LINE)                      \
    LIST(Types, Type, ONE_LINE)                   \
    PART(Locations, TLocations)                   \
    PART(Preservation, TPreservation)             \
    PART(Mandates, TMandates)                     \
    PART(Disposal, TDisposal)

namespace Palvoro {

class TResourceDescription : public TCopyProtected {
public:
    // A description of no definition (the XML reader's).
    TResourceDescription();
    explicit TResourceDescription(std::unique_ptr<PalvoroImpl::TResourceDescriptionImpl> Impl);
    ~TResourceDescription() override;

    PalvoroImpl::TResourceDescriptionImpl* GetImpl() const { return MImpl.get(); }

    // Equal values change nothing; file names compare byte for byte.
    void SetID(const std::string& ID);
    std::string GetID() const;
    void SetIsFile(bool IsFile);
    bool IsFile() const;
    // Marks the description changed even for an equal value, as every content setter does.
    void SetURI(const TMLString& URI);
    TMLString GetURI() const;
    // The empty code sets the default file; an empty name removes a language's entry, or adds an
    // empty one when the language has none.
    void SetFile(const FileUtils::TFileName& FileName, const std::string& LangCode);
    // The file of the study language, with the default-language fallback.
    FileUtils::TFileName GetFile() const;
    // GetFile where it is looked for (ResolveResourceFile, below) against the file of the study
    // that holds the description; the stored name alone when no study holds it.
    std::string GetFileLocation() const;
    FileUtils::TFileName GetDefaultFile() const;
    // Every file by code, the default file under the empty code when it is not empty.
    std::map<std::string, FileUtils::TFileName> GetFiles() const;
    void ClearModified();
    bool IsModified() const;

#define PALVORO_RESDESC_PART_ACCESS(Field, Class) \
    void Set##Field(const Class& Value);          \
    const Class& Get##Field() const;
#define PALVORO_RESDESC_LIST_ACCESS(Field, Item, Reading) \
    void Set##Field(const TStringList& Value);            \
    const TStringList& Get##Field() const;
#define PALVORO_RESDESC_TEXT_ACCESS(Field, Reading) \
    void Set##Field(const TMLString& Value);        \
    TMLString Get##Field() const;
    PALVORO_RESDESC_CONTENT(PALVORO_RESDESC_PART_ACCESS, PALVORO_RESDESC_LIST_ACCESS, PALVORO_RESDESC_TEXT_ACCESS)
#undef PALVORO_RESDESC_PART_ACCESS
#undef PALVORO_RESDESC_LIST_ACCESS
#undef PALVORO_RESDESC_TEXT_ACCESS

private:
    std::unique_ptr<PalvoroImpl::TResourceDescriptionImpl> MImpl;
};

using TResourceDescriptionPointer = Memory::TSafePointer<TResourceDescription>;

// Where a file resource is looked for: "\" reads as "/"; a name starting with "/" stands as it
// is, a name starting with a drive letter or "\\" is never looked up (empty result), any other
// goes under the folder of the study file.
std::string ResolveResourceFile(const std::string& StudyFileName, const std::string& StoredName);

} // namespace Palvoro
