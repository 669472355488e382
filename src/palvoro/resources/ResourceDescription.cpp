/*
 * Stores a resource's catalogue data and reports each change up to the owning definition. Language
 * questions go the other way, from the description through its owner and container to the study,
 * with built-in answers when that chain is broken. Getters of multilingual values push these
 * answers into the stored value just before handing it out, so a switch of the study language
 * takes effect at the next read. File lookup uses the same answers to choose a name, then resolves
 * it against the study's folder.
 */
#include "palvoro/resources/ResourceDescription.h"


#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "palvoro/resources/impl/MLStringImpl.h"
#include "palvoro/resources/impl/ResDescPartsImpl.h"
#include "palvoro/resources/impl/ResourceDescriptionImpl.h"
#include "platform/AsciiCase.h"

namespace PalvoroImpl {

// Null when there is no owner or the owner has no container; callers must test for it. The chain
// is walked anew on each call.
TStudyImpl* TResourceDescriptionImpl::GetStudyImpl() const
{
    if (!MOwner)
        return nullptr;
    const TExternalResourcesImpl* container = MOwner->GetContainer();
    return container ? container->GetStudy() : nullptr;
}

// Setters call this after storing, so the owner finds the new value in place when Changed runs.
// The owner is told even if the flag was already set.
void TResourceDescriptionImpl::SetModified()
{
    MModified = true;
    if (MOwner)
        MOwner->Changed();
}

// Without a study this is true, which makes GetFile give the default file.
bool TResourceDescriptionImpl::IsDefaultLanguage() const
{
    const TStudyImpl* study = GetStudyImpl();
    return study ? study->IsDefaultLanguage() : true;
}

std::string TResourceDescriptionImpl::GetLanguage() const
{
    const TStudyImpl* study = GetStudyImpl();
    return study ? study->GetLanguage() : TMLObject::GetLanguage();
}

bool TResourceDescriptionImpl::UseDefaultLanguageFallback() const
{
    const TStudyImpl* study = GetStudyImpl();
    return study ? study->UseDefaultLanguageFallback() : TMLObject::UseDefaultLanguageFallback();
}

} // namespace PalvoroImpl

namespace Palvoro {

using PalvoroImpl::TMLObject;
using PalvoroImpl::TResourceDescriptionImpl;

TResourceDescription::TResourceDescription() : MImpl(std::make_unique<TResourceDescriptionImpl>()) {}

// Takes ownership of Impl, which must not be null: the methods use it unchecked.
TResourceDescription::TResourceDescription(std::unique_ptr<TResourceDescriptionImpl> Impl) : MImpl(std::move(Impl)) {}

TResourceDescription::~TResourceDescription() = default;

void TResourceDescription::SetID(const std::string& ID)
{
    if (ID == MImpl->MID)
        return;
    MImpl->MID = ID;
    MImpl->SetModified();
}

std::string TResourceDescription::GetID() const
{
    return MImpl->MID;
}

void TResourceDescription::SetIsFile(bool IsFile)
{
    if (IsFile == MImpl->MIsFile)
        return;
    MImpl->MIsFile = IsFile;
    MImpl->SetModified();
}

bool TResourceDescription::IsFile() const
{
    return MImpl->MIsFile;
}

void TResourceDescription::SetURI(const TMLString& URI)
{
    MImpl->MURI = URI;
    MImpl->SetModified();
}

TMLString TResourceDescription::GetURI() const
{
    TMLObject::UpdateLanguage(*MImpl->MURI.GetImpl(), *MImpl);
    return MImpl->MURI;
}

void TResourceDescription::SetFile(const FileUtils::TFileName& FileName, const std::string& LangCode)
{
    // The empty code never becomes a key of MFiles; GetFiles relies on that to place the default
    // file there.
    if (LangCode.empty()) {
        if (FileName == MImpl->MDefaultFile)
            return;
        MImpl->MDefaultFile = FileName;
        MImpl->SetModified();
        return;
    }
    auto& files = MImpl->MFiles;
    const auto found = files.find(LangCode);
    // The empty name is tested before equality, so giving it for an existing entry removes the
    // entry even if that was empty too. With "de" stored as "a.pdf", setting "b.pdf" replaces it,
    // "a.pdf" again returns without a mark, and an empty name erases it.
    if (found == files.end())
        files.emplace(LangCode, FileName);
    else if (FileName.IsEmpty())
        files.erase(found);
    else if (FileName == found->second)
        return;
    else
        found->second = FileName;
    MImpl->SetModified();
}

std::string TResourceDescription::GetFileLocation() const
{
    const PalvoroImpl::TStudyImpl* study = MImpl->GetStudyImpl();
    return ResolveResourceFile(study ? study->GetFileName().GetFullName() : std::string(), GetFile().GetFullName());
}

FileUtils::TFileName TResourceDescription::GetFile() const
{
    if (MImpl->IsDefaultLanguage())
        return MImpl->MDefaultFile;
    // An entry wins even when its name is empty; the fallback applies only to a language with no
    // entry at all.
    const auto found = MImpl->MFiles.find(MImpl->GetLanguage());
    if (found != MImpl->MFiles.end())
        return found->second;
    return MImpl->UseDefaultLanguageFallback() ? MImpl->MDefaultFile : FileUtils::TFileName();
}

FileUtils::TFileName TResourceDescription::GetDefaultFile() const
{
    return MImpl->MDefaultFile;
}

std::map<std::string, FileUtils::TFileName> TResourceDescription::GetFiles() const
{
    // Works on a copy, so the added default entry does not reach MFiles.
    auto files = MImpl->MFiles;
    if (!MImpl->MDefaultFile.IsEmpty())
        files[std::string()] = MImpl->MDefaultFile;
    return files;
}

void TResourceDescription::ClearModified()
{
    // Resets only this flag; the owner is not told.
    MImpl->MModified = false;
}

bool TResourceDescription::IsModified() const
{
    return MImpl->MModified;
}

// Every getter hands the description's language answers to the stored value first; every setter
// marks the description changed, equal value or not.
#define PALVORO_RESDESC_PART_ACCESS(Field, Class)                        \
    void TResourceDescription::Set##Field(const Class& Value)            \
    {                                                                    \
        MImpl->M##Field = Value;                                         \
        MImpl->SetModified();                                            \
    }                                                                    \
    const Class& TResourceDescription::Get##Field() const                \
    {                                                                    \
        TMLObject::UpdateLanguage(*MImpl->M##Field.GetImpl(), *MImpl);   \
        return MImpl->M##Field;                                          \
    }
// A list is accessed just like a part; the item name and reading mode matter only to the XML code.
#define PALVORO_RESDESC_LIST_ACCESS(Field, Item, Reading) PALVORO_RESDESC_PART_ACCESS(Field, TStringList)
#define PALVORO_RESDESC_TEXT_ACCESS(Field, Reading)                      \
    void TResourceDescription::Set##Field(const TMLString& Value)        \
    {                                                                    \
        MImpl->M##Field = Value;                                         \
        MImpl->SetModified();                                            \
    }                                                                    \
    TMLString TResourceDescription::Get##Field() const                   \
    {                                                                    \
        TMLObject::UpdateLanguage(*MImpl->M##Field.GetImpl(), *MImpl);   \
        return MImpl->M##Field;                                          \
    }
PALVORO_RESDESC_CONTENT(PALVORO_RESDESC_PART_ACCESS, PALVORO_RESDESC_LIST_ACCESS, PALVORO_RESDESC_TEXT_ACCESS)
#undef PALVORO_RESDESC_PART_ACCESS
#undef PALVORO_RESDESC_LIST_ACCESS
#undef PALVORO_RESDESC_TEXT_ACCESS

std::string ResolveResourceFile(const std::string& StudyFileName, const std::string& StoredName)
{
    // This test and the next must precede the change of backslashes: a name starting with two of
    // them would otherwise turn into one starting with "/" and be returned as absolute.
    if (StoredName.empty() || StoredName.rfind("\\\\", 0) == 0)
        return {};
    if (StoredName.size() >= 2 && platform::IsAsciiLetter(StoredName[0]) && StoredName[1] == ':')
        return {};
    std::string name = StoredName;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.front() == '/')
        return name;
    // The cut keeps the slash: "/home/s/one.x" with "docs\a.pdf" gives "/home/s/docs/a.pdf". A
    // study name without a slash gives no folder, so the name stays relative.
    const std::size_t slash = StudyFileName.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : StudyFileName.substr(0, slash + 1);
    return folder + name;
}

} // namespace Palvoro
