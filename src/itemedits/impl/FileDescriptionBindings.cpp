// The file description of a dataset and its version statement: their bindings and their
// installation. The version Gets walk the accessors for changing, which change nothing.
#include "itemedits/impl/StudyBinding.h"
#include "itemedits/impl/StudyInstall.h"

#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/texts/Version.h"

namespace {

using TemplatesImpl::Deref;

// TStart is deduced from what GetDataset answers, so the same body serves SetNotes on a dataset
// open for changing and GetNotes on a read-only one.
template <typename TStart>
auto& FileDescription(TStart& Start)
{
    return Deref(Start.GetFileDescription());
}

// The result is a reference because SetDate has to act on the version inside the dataset; a copy
// would take the change and be dropped.
template <typename TStart>
auto& FileDescriptionVersion(TStart& Start)
{
    // Each step is wrapped in Deref, so the next dot works whether the accessor answers a
    // reference or a pointer.
    return Deref(Deref(Start.GetFileDescription()).GetVersion());
}

} // namespace

// Columns: class stem, identifier, base, path, access used by Get, getter, setter. One row yields
// both the class and its registration. FileDescriptionVersionDate becomes
// TFileDescriptionVersionDateEdit, whose Set finds the dataset by DatasetID, walks
// FileDescriptionVersion and calls SetDate(Value).
#define PALVORO_BINDINGS(ROW) \
    ROW(FileDescriptionFileContents, "FileDescription_FileContents", TDatasetLinkedTextEdit, FileDescription, ReadOnly, GetFileContents, SetFileContents) \
    ROW(FileDescriptionProductionPlace, "FileDescription_ProductionPlace", TDatasetLinkedTextEdit, FileDescription, ReadOnly, GetProductionPlace, SetProductionPlace) \
    ROW(FileDescriptionProcessingChecks, "FileDescription_ProcessingChecks", TDatasetLinkedTextEdit, FileDescription, ReadOnly, GetProcessingChecks, SetProcessingChecks) \
    ROW(FileDescriptionProcessingStatus, "FileDescription_ProcessingStatus", TDatasetLinkedTextEdit, FileDescription, ReadOnly, GetProcessingStatus, SetProcessingStatus) \
    ROW(FileDescriptionMissingData, "FileDescription_MissingData", TDatasetLinkedTextEdit, FileDescription, ReadOnly, GetMissingData, SetMissingData) \
    ROW(FileDescriptionNotes, "FileDescription_Notes", TDatasetLinkedTextEdit, FileDescription, ReadOnly, GetNotes, SetNotes) \
    ROW(FileDescriptionVersionText, "FileDescription_Version_Text", TDatasetLinkedTextEdit, FileDescriptionVersion, ForChanging, GetText, SetText) \
    ROW(FileDescriptionVersionType, "FileDescription_Version_Type", TDatasetAttributeEdit, FileDescriptionVersion, ForChanging, GetType, SetType) \
    ROW(FileDescriptionVersionDate, "FileDescription_Version_Date", TDatasetDateEdit, FileDescriptionVersion, ForChanging, GetDate, SetDate) \
    ROW(FileDescriptionVersionResponsibility, "FileDescription_Version_Responsibility", TDatasetLinkedTextEdit, FileDescriptionVersion, ForChanging, GetResponsibility, SetResponsibility) \
    ROW(FileDescriptionVersionAffiliation, "FileDescription_Version_Affiliation", TDatasetAttributeEdit, FileDescriptionVersion, ForChanging, GetAffiliation, SetAffiliation) \
    ROW(FileDescriptionVersionNotes, "FileDescription_Version_Notes", TDatasetLinkedTextEdit, FileDescriptionVersion, ForChanging, GetNotes, SetNotes)

namespace {
// Has to stand below the path templates it calls and above the installer that names its classes.
PALVORO_BINDINGS(PALVORO_DATASET_BINDING)
} // namespace

namespace TemplatesImpl {

// The parameter has to be called Manager, because the install macro uses that name.
void InstallFileDescriptionEdits(Templates::TItemEditManager& Manager)
{
    PALVORO_BINDINGS(PALVORO_INSTALL_BINDING)
}

} // namespace TemplatesImpl
