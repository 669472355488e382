/*
 * Opens a study file, checks its two headers, and gives access to its datasets, XML sections and
 * program-specific data through blocks found by ID in an address table. Loading runs in a fixed
 * order: headers, status and version, address table, section IDs, then datasets, while sections
 * and program-specific data are parsed on first request. Changes only set flags in memory and a
 * status byte in the second header, until a save compresses the changed sections, reserves their
 * blocks inside one table update and writes the contents after it. A nesting counter keeps the
 * file marked INVALID while its blocks and headers may disagree. Once a write has failed, a sticky
 * flag stops later header writes and saves.
 */
#include "palvoro/container/impl/StudyImpl.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>

#include "core/Assert.h"
#include "core/Progress.h"
#include "core/ToString.h"
#include "core/Tracker.h"
#include "fileutils/BlockManager.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/container/impl/AddressTable.h"
#include "palvoro/container/impl/CompressedXML.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/descriptions/impl/DocumentDescriptionImpl.h"
#include "palvoro/extinfo/impl/ExtendedStudyInfo.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "palvoro/descriptions/impl/OtherMaterialsImpl.h"
#include "palvoro/descriptions/impl/StudyDescriptionImpl.h"
#include "palvoro/container/impl/StudyFormat.h"
#include "palvoro/container/impl/VarGroupsImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

using namespace StudyFormat;
using FileUtils::TDataBuffer;
using FileUtils::TFile;
using TypeConversion::ToString;

// The variable groups ask their owner the language questions and report their changes to it;
// the study answers through this adapter, so the root itself stays no language manager.
class TStudyVarGroupsOwner final : public TVarGroupsOwner {
public:
    explicit TStudyVarGroupsOwner(TStudyImpl& Study) : MStudy(Study) {}
    bool IsDefaultLanguage() const override { return MStudy.IsDefaultLanguage(); }
    std::string GetLanguage() const override { return MStudy.GetLanguage(); }
    bool UseDefaultLanguageFallback() const override { return MStudy.UseDefaultLanguageFallback(); }
    void Changed() override { MStudy.VarGroupsChanged(); }

private:
    // The study owns this adapter and destroys the variable groups before it, so the reference
    // holds for as long as the groups can call back.
    TStudyImpl& MStudy;
};

namespace {

std::string Quoted(const FileUtils::TFileName& FileName)
{
    return "\"" + FileName.GetFullName() + "\"";
}

// The second header when it is long enough for its fields and lies inside the file; null
// otherwise, so that no probe reads past it.
std::unique_ptr<TDataBuffer> ReadSecondHeader(TFile& File)
{
    // Callers must have passed CheckStudy first: it proves that the file holds at least
    // MainHeaderSize bytes, which this read takes for granted.
    TDataBuffer main(File, 0, MainHeaderSize);
    const std::int32_t size = main.Read_uint16(SecondHeaderSizeOffset);
    if (size < MinSecondHeaderSize || SecondHeaderOffset + size > File.GetSize())
        return nullptr;
    return std::make_unique<TDataBuffer>(File, SecondHeaderOffset, size);
}

// Turns a foreign or too short file into a failed invariant, so the probes that call it can go on
// to read fields at fixed offsets.
void CheckStudy(TFile& File)
{
    using StudyProbes::IsStudy;
    PALVORO_INVARIANT(IsStudy(File), "The file " + Quoted(File.GetFileName()) + " is not a Palvoro Study file.",
                      "CheckStudy");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Probes

namespace StudyProbes {

bool IsStudy(TFile& File)
{
    // The length is tested before the buffer is built, so a file shorter than the main header
    // answers false instead of being read past its end.
    if (File.GetSize() < MainHeaderSize)
        return false;
    TDataBuffer header(File, 0, MainHeaderSize);
    // The magic has no terminator: read as text it must be exactly the seven letters.
    if (header.ReadCStr(0, MagicLength) != Magic)
        return false;
    // The text alone is not enough: the binary signature must match as well before the file counts
    // as a study.
    return header.Read_uint32(SignatureOffset) == Signature;
}

// Compares the size stored at the last header write with the real one. A recorded 0 passes,
// because WriteHeaders stores 0 while the study is INVALID, and the status check can then report
// that state. A recorded 5000 against a real 4096 fails, and so does a file that has grown.
bool ValidateStudyFileSize(TFile& File)
{
    CheckStudy(File);
    TDataBuffer header(File, 0, MainHeaderSize);
    const std::int64_t recorded = header.Read_uint48(RecordedSizeOffset);
    return recorded == 0 || recorded == File.GetSize();
}

// Folds every doubtful case into StatusInvalid: a second header that is too short or reaches past
// the end, and any byte other than the five known values. A caller therefore needs to test for one
// value only.
int GetStudyStatus(TFile& File)
{
    CheckStudy(File);
    const std::unique_ptr<TDataBuffer> header = ReadSecondHeader(File);
    if (!header)
        return StatusInvalid;
    const int status = header->Read_uint8(StatusOffset);
    switch (status) {
    case StatusNotModified:
    case StatusModified:
    case StatusUnsavedData:
    case StatusUnsavedMetadata:
    case StatusUnsavedDataAndMetadata:
        return status;
    default:
        return StatusInvalid;
    }
}

// Answers false instead of raising for a version it cannot read, but still raises when the file is
// no study at all.
bool CompatibleStudyVersion(TFile& File)
{
    CheckStudy(File);
    const std::unique_ptr<TDataBuffer> header = ReadSecondHeader(File);
    if (!header)
        return false;
    // The lower bound is exclusive: a file whose version equals OldestFormatVersion is refused.
    if (header->Read_uint32(FormatVersionOffset) <= OldestFormatVersion)
        return false;
    // A nonzero byte here rules the file out whatever its two version fields say.
    if (header->Read_uint8(CompatibilityByteOffset) != 0)
        return false;
    // The file names the reader version it needs, and one equal to CurrentVersion is still
    // accepted. WriteHeaders stores CurrentVersion in this field, so files written here pass this
    // test.
    return header->Read_uint32(ReaderVersionOffset) <= CurrentVersion;
}

int StudyOpenError(const FileUtils::TFileName& FileName, bool ReadOnly)
{
    // A folder, a pipe or a device is no study, not one that another program holds.
    if (FileUtils::FileExists(FileName) && !FileUtils::IsRegularFile(FileName))
        return 0;
    // A file the system does not reach is no read-only one: its open says why.
    const bool readOnly = ReadOnly || (FileUtils::FileExists(FileName) && FileUtils::IsFileReadOnly(FileName));
    // The access and sharing modes tested here must stay the same as those in OpenFile; otherwise
    // the check could pass and the real open fail, or the reverse.
    if (readOnly)
        return FileUtils::OpenFileError(FileName, TFile::READ, TFile::SHARE_READ);
    return FileUtils::OpenFileError(FileName, TFile::READWRITE, TFile::SHARE_NONE);
}

// Any nonzero error counts, whatever its cause; StudyOpenError gives the code to a caller that
// needs to tell the causes apart.
bool IsStudyOpen(const FileUtils::TFileName& FileName, bool ReadOnly)
{
    return StudyOpenError(FileName, ReadOnly) != 0;
}

} // namespace StudyProbes

// ---------------------------------------------------------------------------------------------
// Opening

TStudyImpl::TStudyImpl(Palvoro::TStudy* Owner, const FileUtils::TFileName& FileName, bool ReadOnly)
    : MHandle(Owner), MFileName(FileName), MProgress(new Progress::TProgress)
{
    Tracker::TTracker trace("TStudyImpl::TStudyImpl", PALVORO_FILE, __LINE__, FileName.GetFullName());
    using namespace StudyProbes;
    using FileUtils::FileExists;
    const char* function = "TStudyImpl::TStudyImpl";
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", function);
    // Only a file that is not there breaks the call; one the system does not reach is refused
    // below with its reason.
    PALVORO_INVARIANT(FileUtils::FileExistsError(FileName) != ENOENT, "The file " + QuotedName() + " does not exists.",
                      function);
    // A file the system marks read-only makes the study read-only even when the caller did not ask
    // for it. The methods that modify the file test this state and refuse.
    MReadOnly = ReadOnly || (FileExists(FileName) && FileUtils::IsFileReadOnly(FileName));
    // The checks before ran a moment ago: another program may have taken the file since, or a
    // lock call fail now. Both are the system's answer, said as such.
    if (const int error = StudyOpenError(FileName, MReadOnly); error != 0)
        NotOpened(error, std::string());
    try {
        OpenFile(MReadOnly);
    } catch (const FileUtils::EFileError& failure) {
        // Refused between the check and the open: the check tells why, when it can.
        NotOpened(StudyOpenError(FileName, MReadOnly), failure.what());
    }
    // Load works on MFile and builds the datasets, so it must come after the open. NotOpened
    // always throws, which means this line is reached only with an open file.
    Load();
}

// Always throws, so callers need no return after it. Failure carries the text of a failed open and
// is empty when the check itself found the error.
void TStudyImpl::NotOpened(int Error, const std::string& Failure) const
{
    const std::string reason = FileUtils::OpenErrorReason(Error, Failure);
    const std::string message = FileUtils::HeldByAnotherProgram(Error)
                                    ? "The study " + QuotedName() + " is open in another program and cannot be read now."
                                    : "The study " + QuotedName() + " cannot be read: " + reason;
    // The code and the reason travel beside the message, so a caller can act on them without
    // parsing text.
    throw Palvoro::EStudyNotOpened(PALVORO_EXCEPTION_INFO(message, "TStudyImpl::TStudyImpl"), Error, reason);
}

// Takes over a file that is already open and skips the checks made before an open. The name is
// taken in the initialiser list, which allows for a null File so that the body can report it.
TStudyImpl::TStudyImpl(Palvoro::TStudy* Owner, std::unique_ptr<FileUtils::TFile> File)
    : MHandle(Owner), MFileName(File ? File->GetFileName() : FileUtils::TFileName()),
      MProgress(new Progress::TProgress)
{
    Tracker::TTracker trace("TStudyImpl::TStudyImpl", PALVORO_FILE, __LINE__, MFileName.GetFullName());
    const char* function = "TStudyImpl::TStudyImpl";
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(File != nullptr, "Invalid parameter.", function);
    // A study made this way counts as writable: header writes, saves and the save in the
    // destructor all go to the file passed in.
    MReadOnly = false;
    MFile = std::move(File);
    Load();
}

// Shared by both constructors. Each step relies on the ones before it, and a failure leaves the
// constructor by exception, so no half-loaded study reaches a caller.
void TStudyImpl::Load()
{
    using namespace StudyProbes;
    const char* function = "TStudyImpl::TStudyImpl";
    TFile* File = MFile.get();
    PALVORO_INVARIANT(IsStudy(*File), "The file " + QuotedName() + " is not a Palvoro study.", function);
    PALVORO_INVARIANT(ValidateStudyFileSize(*File), "The file " + QuotedName() + " has been truncated.", function);
    // Runs before the status check so that a second header of bad length is reported with its
    // size. GetStudyStatus would only answer StatusInvalid for it.
    ReadHeaders();
    // An interrupted save has recorded size 0 and so passes the size check above; this is where
    // such a file is refused.
    if (GetStudyStatus(*File) == StatusInvalid)
        PalvoroImpl::InvalidFile("The Study " + QuotedName() + " is corrupt. The file status flag was set to INVALID.");
    PALVORO_INVARIANT(CompatibleStudyVersion(*File),
                      "Incompatible version of Study " + QuotedName() +
                          ". Version=" + ToString(MSecondHeader->Read_uint32(FormatVersionOffset)) + ".",
                      function);
    // Every version the check accepts is read as it is: a writable study needs no conversion.
    MIndexRecordSize = std::max(MDatasetEntrySize, MinDatasetEntrySize);
    // GetBlock looks blocks up in this table, so it must be in place before the datasets or any
    // section can be read.
    ReadAddressTable();
    MVersion = static_cast<std::int32_t>(MSecondHeader->Read_uint32(FormatVersionOffset));
    // Only the IDs are taken from the header here. An ID of 0 or less means the part is absent,
    // and the code that reads each part later tests for exactly that.
    MDatasetIndicesID = SectionID(DatasetIndexIDOffset);
    MVarGroups.ID = SectionID(VarGroupsIDOffset);
    MExternalResources.ID = SectionID(ExternalResourcesIDOffset);
    MDocumentDescription.ID = SectionID(DocumentDescriptionIDOffset);
    MStudyDescription.ID = SectionID(StudyDescriptionIDOffset);
    MOtherMaterials.ID = SectionID(OtherMaterialsIDOffset);
    MExtendedStudyInfo.ID = SectionID(ExtendedStudyInfoIDOffset);
    MPSDIndicesID = SectionID(ProgramSpecificDataIDOffset);
    MDatasetIDTableBuilt = false;
    // Must exist before the variable groups are loaded, because LoadVarGroups hands them this
    // pointer as their owner.
    MVarGroupsOwner = std::make_unique<TStudyVarGroupsOwner>(*this);
    // Comes last because each dataset is given this study while it is being built and may use what
    // was set up above.
    ReadDatasets();
}

void TStudyImpl::OpenFile(bool ReadOnly)
{
    // Readers share the file with other readers, while a writable study takes it alone, since its
    // blocks can move during a save.
    if (ReadOnly) {
        MFile = std::make_unique<TFile>(MFileName, TFile::READ, TFile::SHARE_READ);
        // Read lazily for as long as it is open, by positions read at the open: a file another
        // program rewrites in place meanwhile must not hand its bytes over at those places.
        MFile->WatchForChanges();
    } else
        MFile = std::make_unique<TFile>(MFileName, TFile::READWRITE, TFile::SHARE_NONE);
}

// Watching is switched on only by the read-only branch of OpenFile; a writable study holds the
// file unshared instead. Without a file the answer is false.
bool TStudyImpl::FileChanged() const
{
    return MFile && MFile->HasChanged();
}

// Both headers are held for the life of the study, so every header write gives back the bytes
// this system does not interpret. A second header too short for its fields, or reaching past the
// end of the file, is refused before any field of it is used.
void TStudyImpl::ReadHeaders()
{
    // Load has already run IsStudy, so the main header is known to fit in the file.
    MMainHeader = std::make_unique<TDataBuffer>(*MFile, 0, MainHeaderSize);
    const std::int32_t size = MMainHeader->Read_uint16(SecondHeaderSizeOffset);
    if (size < MinSecondHeaderSize)
        PalvoroImpl::InvalidFile("The Study " + QuotedName() + " is corrupt. Its second header has " + ToString(size) +
                             " bytes, fewer than the " + ToString(MinSecondHeaderSize) + " its fields need.");
    // A second header that ends exactly at the end of the file passes here; the address table
    // check is the one that demands more bytes after it.
    if (SecondHeaderOffset + size > MFile->GetSize())
        PalvoroImpl::InvalidFile("The Study " + QuotedName() + " is corrupt. Its second header of " + ToString(size) +
                             " bytes reaches past the end of the file.");
    MSecondHeader = std::make_unique<TDataBuffer>(*MFile, SecondHeaderOffset, size);
    // This is the stride of the index as stored. It stays apart from MIndexRecordSize, the length
    // at which entries are held in memory, and both are needed to write an entry back.
    MDatasetEntrySize = MSecondHeader->Read_uint16(DatasetEntrySizeOffset);
}

void TStudyImpl::ReadAddressTable()
{
    const std::int64_t position = MSecondHeader->Read_uint48(AddressTableOffset);
    // The table must start after both headers and leave at least four bytes to read. In a file of
    // 10000 bytes, position 9996 is accepted and 9997 is refused, as 9997 + 4 passes the end.
    if (position < SecondHeaderOffset + MSecondHeader->GetSize() || position + 4 > MFile->GetSize())
        PalvoroImpl::InvalidFile("The Study " + QuotedName() + " is corrupt. Its address table position(" +
                             ToString(position) + ") lies outside the blocks of the file.");
    // The table's own checks raise the errors of the storage layer; to the model they all mean
    // a damaged study file.
    try {
        MAddressTable = std::make_unique<TAddressTable>(*MFile, position);
    } catch (const FileUtils::EBlockManagerError& error) {
        PalvoroImpl::InvalidFile("The address table of the Study " + QuotedName() + " is corrupt. " + error.what());
    } catch (const FileUtils::EFileError& error) {
        PalvoroImpl::InvalidFile("The address table of the Study " + QuotedName() + " is corrupt. " + error.what());
    }
}

// The field is read unsigned and turned signed, so a value with the top bit set becomes negative
// and is treated as absent: 0xFFFFFFFF gives -1.
std::int32_t TStudyImpl::SectionID(std::int32_t Offset) const
{
    return static_cast<std::int32_t>(MSecondHeader->Read_uint32(Offset));
}

TStudyImpl::~TStudyImpl()
{
    Tracker::TTracker trace("TStudyImpl::~TStudyImpl", PALVORO_FILE, __LINE__);
    // A destructor must not throw: a save that fails here goes unreported, and the file keeps
    // whatever status the failure left, INVALID when parts were half written.
    if (!MReadOnly && MAddressTable && !MWriteFailed) {
        // Save starts an update of its own and BeginUpdate refuses to nest, so one left open must
        // be cancelled first. Its reserved blocks are given up.
        try {
            if (IsUpdating())
                CancelUpdate();
            Save();
        } catch (...) {
        }
    }
    // The order matters from here on. Datasets go before the index entries they refer to, sections
    // before the adapter that serves the variable groups, and the file last, since the address
    // table was built on it.
    MDatasets.clear();
    MDatasetIndices.clear();
    MPSDIndices.clear();
    MVarGroups.Object.reset();
    MExternalResources.Object.reset();
    MDocumentDescription.Object.reset();
    MStudyDescription.Object.reset();
    MOtherMaterials.Object.reset();
    MExtendedStudyInfo.Object.reset();
    MVarGroupsOwner.reset();
    MAddressTable.reset();
    MMainHeader.reset();
    MSecondHeader.reset();
    MFile.reset();
}

std::string TStudyImpl::QuotedName() const
{
    return Quoted(MFileName);
}

// Reports a conflict as text instead of raising, so the exporter decides what to do with it. The
// search stops at the first output that is the study's own file, and an empty result means there
// is no conflict.
std::string TStudyImpl::OwnFileRefusal(const std::vector<FileUtils::TFileName>& Outputs) const
{
    for (const FileUtils::TFileName& output : Outputs)
        if (MFile && MFile->IsFile(output))
            return "The file " + Quoted(output) +
                   " is the study being exported; an export cannot replace the study it reads.";
    return std::string();
}

FileUtils::TFileName TStudyImpl::GetStudyFileName() const
{
    return MStudyFileName.IsEmpty() ? MFileName : MStudyFileName;
}

// ---------------------------------------------------------------------------------------------
// Status

std::uint8_t TStudyImpl::GetStatus() const
{
    // INVALID outranks all other states: while the counter is raised, the flags below do not show
    // in the header.
    if (MInvalidCounter > 0)
        return StatusInvalid;
    // The combined case must be tested before the single ones, or either of them would answer
    // first and hide the other.
    if (MUnsavedData && MUnsavedMetaData)
        return StatusUnsavedDataAndMetadata;
    if (MUnsavedMetaData)
        return StatusUnsavedMetadata;
    if (MUnsavedData)
        return StatusUnsavedData;
    // SaveSteps clears the two unsaved flags but not MModified, so a study that was changed and
    // then saved reports StatusModified, not StatusNotModified.
    return MModified ? StatusModified : StatusNotModified;
}

// A read-only study never writes to its file: its changes stay in memory.
//
// After a failed save the file keeps the INVALID mark the failure left, whatever happens next.
//
// While the status is INVALID no size is recorded: blocks move and the file grows and shrinks,
// and a file left behind in that state must be refused as corrupt, not taken for a truncated one.
void TStudyImpl::WriteHeaders()
{
    if (MReadOnly || MWriteFailed)
        return;
    // The raised counter selects 0 here and StatusInvalid in GetStatus, so the two headers agree
    // on whether the file is whole.
    MMainHeader->Write_uint48(RecordedSizeOffset, MInvalidCounter > 0 ? 0 : MFile->GetSize());
    bool written = MMainHeader->WriteToFile(*MFile, 0);
    // The first header write gives a file of an older accepted version the current version
    // numbers, even if nothing but the status has changed.
    MSecondHeader->Write_uint32(FormatVersionOffset, CurrentVersion);
    MSecondHeader->Write_uint32(ReaderVersionOffset, CurrentVersion);
    MSecondHeader->Write_uint8(StatusOffset, GetStatus());
    // The write stands before the && so that the second header is still written when the first one
    // failed. In the other order a failure would skip it and leave the old status on disk.
    written = MSecondHeader->WriteToFile(*MFile, SecondHeaderOffset) && written;
    try {
        MFile->Flush();
    } catch (...) {
        // Set before the exception passes on, so that no later header write, the one from
        // DecInvalid included, can replace what is on disk.
        MWriteFailed = true;
        throw;
    }
    if (!written) {
        MWriteFailed = true;
        PalvoroImpl::OutOfDiskSpace();
    }
}

void TStudyImpl::SetModified()
{
    // Set even when the study is already modified: MModified survives a save, so this flag is what
    // tells the next Save that there is new work.
    MSaveNeeded = true;
    if (MModified)
        return;
    MModified = true;
    WriteHeaders();
}

void TStudyImpl::SetMetadataModified()
{
    // The old value is kept because the header is written only when the flag goes from clear to
    // set. A save clears the flag, so the first change after it writes the header again.
    const bool wasUnsaved = MUnsavedMetaData;
    MSaveNeeded = true;
    MModified = true;
    MUnsavedMetaData = true;
    if (!wasUnsaved)
        WriteHeaders();
}

void TStudyImpl::SetUnsavedData()
{
    const bool wasUnsaved = MUnsavedData;
    MSaveNeeded = true;
    MModified = true;
    // Set before WriteHeaders, which takes the status byte from these flags through GetStatus.
    MUnsavedData = true;
    if (!wasUnsaved)
        WriteHeaders();
}

// Calls nest, and only the outermost pair touches the disk. In a save the count goes to 1
// (written), to 2 in BeginUpdate, back to 1 in EndUpdate and to 0 at the end (written again).
void TStudyImpl::IncInvalid()
{
    // The counter is already 1 when WriteHeaders runs, so that call records INVALID and size 0.
    if (MInvalidCounter++ == 0)
        WriteHeaders();
}

void TStudyImpl::DecInvalid()
{
    PALVORO_INVARIANT(MInvalidCounter>0, "Tried to call DecInvalid without matching call to IncInvalid.",
                      "TStudyImpl::DecInvalid");
    // The counter is lowered first, so this write records the real status and the current file
    // size.
    if (--MInvalidCounter == 0)
        WriteHeaders();
}

// ---------------------------------------------------------------------------------------------
// Blocks

FileUtils::TBlockInfo TStudyImpl::GetBlock(std::int32_t ID) const
{
    // The identifier comes from the file: one the table does not hold is damage, not misuse.
    const FileUtils::TBlockInfo* found = ID > 0 ? MAddressTable->FindBlock(ID, MBlockHint) : nullptr;
    // InvalidFile must not return, since found is dereferenced right after this test.
    if (!found)
        PalvoroImpl::InvalidFile("The Study " + QuotedName() + " is corrupt. It has no block with ID=" +
                                 ToString(ID) + ".");
    // Taken as a copy, so the result does not depend on the table entry staying where it is.
    const FileUtils::TBlockInfo block = *found;
    // A block over the headers would be read as content and, in a writable study, overwritten
    // by the next header write.
    if (block.GetPositionInFile() < SecondHeaderOffset + MSecondHeader->GetSize())
        PalvoroImpl::InvalidFile("The Study " + QuotedName() + " is corrupt. The block with ID=" + ToString(ID) +
                             " overlaps the headers.");
    return block;
}

// Reserves room only; the bytes are written after the update ends. PrepareSection takes an ID
// below 1 as a failed reservation.
std::int32_t TStudyImpl::InsertDataBlock(std::int32_t Size)
{
    return MAddressTable->InsertDataBlock(0, Size);
}

bool TStudyImpl::InsertDataBlocks(const std::vector<std::int64_t>& Sizes, std::vector<std::int32_t>& IDs)
{
    return MAddressTable->InsertDataBlocks(0, Sizes, IDs);
}

void TStudyImpl::EraseDataBlock(std::int32_t ID)
{
    MAddressTable->EraseDataBlock(ID);
}

void TStudyImpl::EraseDataBlocks(const std::vector<std::int32_t>& IDs)
{
    MAddressTable->EraseDataBlocks(IDs);
}

// The ID stays the same but the block may move, so a position obtained earlier from GetBlock must
// be looked up again.
bool TStudyImpl::ChangeBlockSize(std::int32_t ID, std::int32_t Size)
{
    return MAddressTable->ChangeBlockSize(ID, Size);
}

bool TStudyImpl::ChangeBlockSizes(const std::vector<std::int32_t>& IDs, const std::vector<std::int64_t>& Sizes)
{
    return MAddressTable->ChangeBlockSizes(IDs, Sizes);
}

std::unique_ptr<XML::TElement> TStudyImpl::ReadXMLBlock(std::int32_t ID) const
{
    // The position is looked up for each read and not kept, because a save may have moved the
    // block since the last one.
    const FileUtils::TBlockInfo block = GetBlock(ID);
    return PalvoroImpl::ReadXMLBlock(*MFile, block.GetPositionInFile(), block.GetSizeInFile(), ID);
}

std::unique_ptr<XML::TElement> TStudyImpl::ReadXMLBlock(std::int32_t ID, const XML::TTakenChildren& Taken) const
{
    const FileUtils::TBlockInfo block = GetBlock(ID);
    return PalvoroImpl::ReadXMLBlock(*MFile, block.GetPositionInFile(), block.GetSizeInFile(), ID, Taken);
}

// ---------------------------------------------------------------------------------------------
// Updates

void TStudyImpl::BeginUpdate()
{
    // A successful call must be matched by EndUpdate or CancelUpdate, each of which gives back the
    // INVALID count taken here.
    PALVORO_INVARIANT(!IsReadOnly(), "Cannot modify a read-only study.", "TStudyImpl::BeginUpdate");
    PALVORO_INVARIANT(!IsUpdating(), "Is already in update mode.", "TStudyImpl::BeginUpdate");
    // The INVALID status must reach the disk before the table locks the file.
    IncInvalid();
    MAddressTable->BeginUpdate();
}

void TStudyImpl::EndUpdate()
{
    MAddressTable->EndUpdate();
    // The table's own block, ID 0, may have a new place after the update. The header must point to
    // it, or the next open would read the old position.
    MSecondHeader->Write_uint48(AddressTableOffset, MAddressTable->GetBlock(0).GetPositionInFile());
    // Written here directly because DecInvalid writes headers only when the count reaches 0, and
    // within a save it is still 1 afterwards. A failure leaves by exception with the count raised,
    // so the status in the file stays INVALID.
    if (!MSecondHeader->WriteToFile(*MFile, SecondHeaderOffset))
        PalvoroImpl::OutOfDiskSpace();
    DecInvalid();
}

void TStudyImpl::CancelUpdate()
{
    // The old layout comes back, so the table position in the header is still right and needs no
    // write.
    MAddressTable->CancelUpdate();
    DecInvalid();
}

bool TStudyImpl::IsUpdating() const
{
    return MAddressTable->IsUpdating();
}

// ---------------------------------------------------------------------------------------------
// Saving

template <typename T, typename TGet>
bool TStudyImpl::PrepareSection(TSection<T>& Section, TGet GetElement)
{
    // A section that was never loaded cannot have changed. Such sections succeed without work, and
    // false is left to mean that no block could be reserved.
    if (!Section.Object || !Section.Changed)
        return true;
    // The work is done on NewID while ID keeps naming the stored block. After a cancelled update
    // ID is still right, and the next attempt starts from it again.
    Section.NewID = Section.ID;
    const XML::TElement* element = GetElement(*Section.Object);
    // No element means there is nothing to store: the block is given back, and the 0 in NewID
    // later becomes the header's mark for an absent section.
    if (!element) {
        Section.Pending.clear();
        if (Section.NewID > 0) {
            EraseDataBlock(Section.NewID);
            Section.NewID = 0;
        }
        return true;
    }
    // Compressed already at this stage because the block must be reserved at its final size;
    // CommitSection writes these same bytes.
    Section.Pending = CompressElement(element);
    // Block sizes are passed as signed 32-bit values, so anything above 2147483647 bytes is
    // refused before the cast could change it.
    if (Section.Pending.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    const auto size = static_cast<std::int32_t>(Section.Pending.size());
    // Resizing keeps the ID, so the header field needs no change for a section that already had a
    // block.
    if (Section.NewID > 0)
        return ChangeBlockSize(Section.NewID, size);
    Section.NewID = InsertDataBlock(size);
    return Section.NewID >= 1;
}

template <typename T>
void TStudyImpl::CommitSection(TSection<T>& Section, std::int32_t Offset)
{
    // Runs after EndUpdate, when block positions are final; it skips the same sections that
    // PrepareSection skipped.
    if (!Section.Object || !Section.Changed)
        return;
    // Empty Pending means that the section was erased, and then NewID is 0 and names no block of
    // the section.
    if (!Section.Pending.empty()) {
        const FileUtils::TBlockInfo block = MAddressTable->GetBlock(Section.NewID);
        if (!MFile->Write(block.GetPositionInFile(), Section.Pending))
            PalvoroImpl::OutOfDiskSpace();
    }
    // A new section going from 0 to 7 writes 7 and an erased one going from 7 to 0 writes 0, while
    // a resized one stays at 7 and leaves the header alone.
    if (Section.NewID != Section.ID) {
        MSecondHeader->Write_uint32(Offset, Section.NewID);
        if (!MSecondHeader->WriteToFile(*MFile, SecondHeaderOffset))
            PalvoroImpl::OutOfDiskSpace();
        Section.ID = Section.NewID;
    }
    Section.Pending.clear();
    // Cleared only after the content and the header field are written, so a failure before this
    // point leaves the section marked as changed.
    Section.Changed = false;
}

// Runs inside an update and stops at the first section that cannot be reserved; the caller then
// cancels everything reserved so far.
bool TStudyImpl::PrepareSections()
{
    if (!PrepareSection(MVarGroups, [](Palvoro::TVarGroups& S) { return S.GetImpl()->GetElement(); }))
        return false;
    // The descriptions are saved before the section's element is taken, so whatever that changes
    // in the element is part of the compressed bytes.
    if (MExternalResources.Object && MExternalResources.Changed &&
        !MExternalResources.Object->GetImpl()->SaveDescriptions())
        return false;
    return PrepareSection(MExternalResources,
                          [](Palvoro::TExternalResources& S) { return S.GetImpl()->GetElement(); }) &&
           PrepareSection(MDocumentDescription,
                          [](Palvoro::TDocumentDescription& S) { return S.GetImpl()->GetElement(); }) &&
           PrepareSection(MStudyDescription,
                          [](Palvoro::TStudyDescription& S) { return S.GetImpl()->GetElement(); }) &&
           PrepareSection(MOtherMaterials, [](Palvoro::TOtherMaterials& S) { return S.GetImpl()->GetElement(); }) &&
           PrepareSection(MExtendedStudyInfo, [](TExtendedStudyInfo& S) { return S.GetElement(); });
}

void TStudyImpl::CommitSections()
{
    CommitSection(MVarGroups, VarGroupsIDOffset);
    // Must come before CommitSection, which clears Changed; after it this condition would be false
    // and AfterSave would not run.
    if (MExternalResources.Object && MExternalResources.Changed)
        MExternalResources.Object->GetImpl()->AfterSave();
    CommitSection(MExternalResources, ExternalResourcesIDOffset);
    CommitSection(MDocumentDescription, DocumentDescriptionIDOffset);
    CommitSection(MStudyDescription, StudyDescriptionIDOffset);
    CommitSection(MOtherMaterials, OtherMaterialsIDOffset);
    CommitSection(MExtendedStudyInfo, ExtendedStudyInfoIDOffset);
}

// The file carries INVALID from before the first window is written back until the last part
// is in its block: between the end of the update and the writes, moved and new blocks hold
// stale bytes, and no status but INVALID may be on disk then.
bool TStudyImpl::SaveSteps(bool& Cancelled)
{
    // The block table locks the file for the update; a part that asks the study languages
    // while it is written (a resource description) must find them read already. A damaged
    // language block then fails the save before anything is written.
    Cancelled = true;
    // Cancelled is true during this load, which tells Save that an exception here has not touched
    // the file and must not block later saves.
    GetExtendedStudyInfo();
    // From here until a completed cancel, any exception counts as a possible part-written file.
    Cancelled = false;
    IncInvalid();
    for (const auto& dataset : MDatasets)
        if (!dataset->GetImpl()->DropVarBuffers(true)) {
            // Nothing has been reserved yet, so lowering the count is enough: it puts the real
            // status back and the changes stay unsaved in memory.
            DecInvalid();
            return false;
        }
    BeginUpdate();
    bool reserved = false;
    // Holds the exception until the update has been cancelled; rethrowing at once would leave the
    // table locked in its update.
    std::exception_ptr raised;
    try {
        reserved = PrepareSections();
        // The loop ends at the first dataset that gets no blocks, since the whole reservation is
        // undone in that case anyway.
        for (std::size_t i = 0; reserved && i < MDatasets.size(); ++i)
            reserved = MDatasets[i]->GetImpl()->CreateNewBlocks();
    } catch (...) {
        raised = std::current_exception();
        reserved = false;
    }
    if (!reserved) {
        // The old layout comes back whole and the file is as it was before the save; a cancel
        // after an exception is no failure of the file, so the exception passes on as it came.
        CancelUpdate();
        // Only the compressed bytes are dropped. The Changed flags stay set, so a later save
        // prepares the same sections again.
        for (auto* pending : {&MVarGroups.Pending, &MExternalResources.Pending, &MDocumentDescription.Pending,
                              &MStudyDescription.Pending, &MOtherMaterials.Pending, &MExtendedStudyInfo.Pending})
            pending->clear();
        DecInvalid();
        // Set only once the cancel and the header write have succeeded. If either of them throws,
        // Save still sees false and marks the file as failed.
        Cancelled = true;
        if (raised)
            std::rethrow_exception(raised);
        return false;
    }
    // Ends the reservation stage. The contents are written only now, because the calls below need
    // the final positions.
    EndUpdate();
    CommitSections();
    for (const auto& dataset : MDatasets)
        dataset->GetImpl()->SaveBlocks();
    // The flags are cleared before the last DecInvalid, so the header it writes already shows the
    // saved state, with the real size beside it.
    MUnsavedData = false;
    MUnsavedMetaData = false;
    MSaveNeeded = false;
    DecInvalid();
    return true;
}

// Returns true when the file is up to date, including when there was nothing to do, and false when
// room could not be reserved or an earlier write failed. Other failures pass through as
// exceptions.
bool TStudyImpl::Save()
{
    Tracker::TTracker trace("TStudyImpl::Save", PALVORO_FILE, __LINE__);
    PALVORO_INVARIANT(!IsReadOnly(), "Cannot modify a read-only study.", "TStudyImpl::Save");
    if (MWriteFailed)
        return false;
    // Nothing changed since the open, or since the last save.
    if (!MModified || !MSaveNeeded)
        return true;
    bool cancelled = false;
    try {
        return SaveSteps(cancelled);
    } catch (...) {
        // Unless the update was undone, the file may be part-written: it keeps its INVALID mark,
        // and nothing more is written to it.
        if (!cancelled)
            MWriteFailed = true;
        throw;
    }
}

// Writes in place at an absolute file position, outside any table update, so the range must lie in
// a block the caller already holds.
bool TStudyImpl::WriteData(std::int64_t Position, const void* Bytes, std::int64_t n)
{
    PALVORO_INVARIANT(!IsReadOnly(), "Cannot modify a read-only study.", "TStudyImpl::WriteData");
    // After a failed write nothing more is written, and nothing is reported as written.
    if (MWriteFailed)
        return false;
    IncInvalid();
    if (!MFile->Write(Position, Bytes, n)) {
        // Returns without DecInvalid on purpose of the rule above: the count stays raised and the
        // file keeps its INVALID mark.
        MWriteFailed = true;
        return false;
    }
    DecInvalid();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Datasets

void TStudyImpl::ReadDatasets()
{
    PALVORO_INVARIANT(MDatasetIndices.empty(), "Datasets have already been loaded.", "TStudyImpl::ReadDatasets");
    // A study without an index block is valid and has no datasets.
    if (MDatasetIndicesID <= 0)
        return;
    const FileUtils::TBlockInfo block = GetBlock(MDatasetIndicesID);
    // The 16-bit count is widened to 64 bits, so its product with the entry size cannot overflow.
    const std::int64_t count = MSecondHeader->Read_uint16(DatasetCountOffset);
    // The sizes must match exactly: 3 entries of 200 bytes need a block of 600 bytes, and a longer
    // block is refused as well as a shorter one.
    if (count * MDatasetEntrySize != block.GetSizeInFile())
        PalvoroImpl::InvalidFile("Dataset indices are corrupted. Estimated block size is differnt from actual size.");
    // Identifiers must be unique across the whole study; the sets live for this open only.
    std::set<int> datasetIDs;
    // The same two sets are handed to each dataset in turn, so an ID used again in a later dataset
    // can be noticed.
    std::set<int> varIDs;
    for (std::int64_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<TDataBuffer>(*MFile, block.GetPositionInFile() + i * MDatasetEntrySize,
                                                   MDatasetEntrySize);
        // A short stored entry is lengthened to the held size, so fields that lie beyond its
        // stored length are still inside the buffer.
        entry->SetSize(MIndexRecordSize);
        // Stored before the dataset is built, because a dataset under construction can ask only
        // for entries that are already in this vector.
        MDatasetIndices.push_back(std::move(entry));
        auto impl = std::make_unique<TDatasetImpl>(this, static_cast<int>(i), datasetIDs, varIDs);
        MDatasets.push_back(std::make_unique<Palvoro::TDataset>(std::move(impl)));
    }
}

Palvoro::TDataset& TStudyImpl::GetDatasetAtIndex(int Index)
{
    PALVORO_INVARIANT(Index >= 0 && Index < DatasetCount(), "Dataset index(" + ToString(Index) + ") out of bounds.",
                      "TStudyImpl::GetDatasetAtIndex");
    return *MDatasets[static_cast<std::size_t>(Index)];
}

const Palvoro::TDataset& TStudyImpl::GetDatasetAtIndex(int Index) const
{
    // Casting const away lets both overloads share one range check; the called method changes
    // nothing.
    return const_cast<TStudyImpl*>(this)->GetDatasetAtIndex(Index);
}

// Built on the first lookup by ID and kept. Code that adds, removes, reorders or renumbers
// datasets must clear MDatasetIDTableBuilt, or lookups will use old positions.
void TStudyImpl::BuildDatasetIDTable() const
{
    if (MDatasetIDTableBuilt)
        return;
    MDatasetIDTable.clear();
    for (int i = 0; i < DatasetCount(); ++i)
        MDatasetIDTable.emplace(MDatasets[static_cast<std::size_t>(i)]->GetID(), i);
    MDatasetIDTableBuilt = true;
}

// An unknown ID breaks the call here; ContainsDataset is the way to ask first, as it answers
// false.
int TStudyImpl::GetDatasetIndex(int ID) const
{
    BuildDatasetIDTable();
    const auto i = MDatasetIDTable.find(ID);
    PALVORO_INVARIANT(i!=MDatasetIDTable.end(), "There does not exist a indexed dataset with ID=" + ToString(ID) + ".",
                      "TStudyImpl::GetDatasetIndex");
    return i->second;
}

Palvoro::TDataset& TStudyImpl::GetDataset(int ID)
{
    return GetDatasetAtIndex(GetDatasetIndex(ID));
}

const Palvoro::TDataset& TStudyImpl::GetDataset(int ID) const
{
    return GetDatasetAtIndex(GetDatasetIndex(ID));
}

bool TStudyImpl::ContainsDataset(int ID) const
{
    BuildDatasetIDTable();
    return MDatasetIDTable.count(ID) != 0;
}

// The datasets are created while the index is read, so the range is that of the entries read.
FileUtils::TDataBuffer& TStudyImpl::GetDatasetIndexBuffer(int Index)
{
    PALVORO_INVARIANT(Index >= 0 && Index < static_cast<int>(MDatasetIndices.size()),
                      "Dataset index(" + ToString(Index) + ") out of bounds.", "TStudyImpl::GetDatasetIndexBuffer");
    return *MDatasetIndices[static_cast<std::size_t>(Index)];
}

// Entries are written back with the stride and length they are stored with: an entry stored
// shorter than it is held must not overwrite its neighbour.
void TStudyImpl::SaveDatasetIndexBuffer(int Index)
{
    const char* function = "TStudyImpl::SaveDatasetIndexBuffer";
    PALVORO_INVARIANT(!IsReadOnly(), "Cannot modify a read-only study.", function);
    PALVORO_INVARIANT(Index >= 0 && Index < DatasetCount(), "Dataset index(" + ToString(Index) + ") out of bounds.",
                      function);
    PALVORO_INVARIANT(MDatasetIndicesID>0, "Illegal value of MDatasetIndicesID.", function);
    const FileUtils::TBlockInfo block = GetBlock(MDatasetIndicesID);
    // The index is widened before the multiplication. With the block at 5000 and a stride of 200,
    // entry 2 goes to 5400.
    const std::int64_t position = block.GetPositionInFile() + static_cast<std::int64_t>(Index) * MDatasetEntrySize;
    // The stored length is passed on explicitly: an entry stored with 100 bytes but held with 120
    // writes back 100, and the rest stays in memory.
    if (!MDatasetIndices[static_cast<std::size_t>(Index)]->WriteToFile(*MFile, position, MDatasetEntrySize))
        PalvoroImpl::OutOfDiskSpace();
}

// Asks the datasets one after another; variable IDs are unique across the study, so at most one of
// them can answer yes.
bool TStudyImpl::ContainsVar(int ID) const
{
    for (const auto& dataset : MDatasets)
        if (dataset->GetImpl()->ContainsVar(ID))
            return true;
    return false;
}

// Function is the name of the calling method, so the error names the call that passed the bad ID.
// InvariantTest must not return, as no value follows it.
Palvoro::TDataset& TStudyImpl::GetVarDataset(int ID, const char* Function) const
{
    for (const auto& dataset : MDatasets)
        if (dataset->GetImpl()->ContainsVar(ID))
            return *dataset;
    Shell::InvariantTest("ContainsVar(ID)", "There is no variable with ID='" + ToString(ID) + "'.", Function, __FILE__,
                         __LINE__);
}

// ---------------------------------------------------------------------------------------------
// Sections

namespace {

template <typename THandle, typename TImpl, typename TSectionSlot, typename TOwner>
void LoadSection(TSectionSlot& Section, TOwner* Owner, const TStudyImpl& Study)
{
    std::unique_ptr<TImpl> impl;
    // Without a stored block the object starts out empty, so getters can hand out a usable section
    // for a study that never had one.
    if (Section.ID <= 0)
        impl = std::make_unique<TImpl>(Owner);
    else
        impl = std::make_unique<TImpl>(Owner, Study.ReadXMLBlock(Section.ID));
    // Assigned only after the whole section has been read. If reading throws, Object stays null
    // and the next request tries again.
    Section.Object = std::make_unique<THandle>(std::move(impl));
    Section.Changed = false;
}

} // namespace

void TStudyImpl::LoadVarGroups() const
{
    // Loading again would destroy an object to which callers may still hold references, and drop
    // its unsaved changes.
    PALVORO_INVARIANT(MVarGroups.Object == NULL, "Variable groups has already been loaded.",
                      "TStudyImpl::LoadVarGroups");
    LoadSection<Palvoro::TVarGroups, TVarGroupsImpl>(MVarGroups, MVarGroupsOwner.get(), *this);
}

void TStudyImpl::LoadExternalResources() const
{
    PALVORO_INVARIANT(MExternalResources.Object == NULL, "External resources has already been loaded.",
                      "TStudyImpl::LoadExternalResources");
    // Sections are loaded from const getters, but their owner must be able to take change reports,
    // hence the cast.
    LoadSection<Palvoro::TExternalResources, TExternalResourcesImpl>(MExternalResources,
                                                                     const_cast<TStudyImpl*>(this), *this);
}

void TStudyImpl::LoadDocumentDescription() const
{
    PALVORO_INVARIANT(MDocumentDescription.Object == NULL, "Document description has already been loaded.",
                      "TStudyImpl::LoadDocumentDescription");
    LoadSection<Palvoro::TDocumentDescription, TDocumentDescriptionImpl>(MDocumentDescription,
                                                                         const_cast<TStudyImpl*>(this), *this);
}

void TStudyImpl::LoadStudyDescription() const
{
    PALVORO_INVARIANT(MStudyDescription.Object == NULL, "Study description has already been loaded.",
                      "TStudyImpl::LoadStudyDescription");
    LoadSection<Palvoro::TStudyDescription, TStudyDescriptionImpl>(MStudyDescription, const_cast<TStudyImpl*>(this),
                                                                   *this);
}

void TStudyImpl::LoadOtherMaterials() const
{
    PALVORO_INVARIANT(MOtherMaterials.Object == NULL, "Other materials has already been loaded.",
                      "TStudyImpl::LoadOtherMaterials");
    LoadSection<Palvoro::TOtherMaterials, TOtherMaterialsImpl>(MOtherMaterials, const_cast<TStudyImpl*>(this),
                                                               *this);
}

void TStudyImpl::LoadExtendedStudyInfo() const
{
    PALVORO_INVARIANT(MExtendedStudyInfo.Object == NULL, "Extended study info has already been loaded.",
                      "TStudyImpl::LoadExtendedStudyInfo");
    // This section is built from the public handle as well as the study, which LoadSection has no
    // place for, so the same steps are written out here.
    TStudyImpl* self = const_cast<TStudyImpl*>(this);
    if (MExtendedStudyInfo.ID <= 0)
        MExtendedStudyInfo.Object = std::make_unique<TExtendedStudyInfo>(MHandle, self);
    else
        MExtendedStudyInfo.Object =
            std::make_unique<TExtendedStudyInfo>(MHandle, self, ReadXMLBlock(MExtendedStudyInfo.ID));
    MExtendedStudyInfo.Changed = false;
}

// The first call reads and parses the block and may raise for a damaged file. The reference it
// gives is valid until SetSectionElement replaces the object.
Palvoro::TVarGroups& TStudyImpl::GetVarGroups() const
{
    if (!MVarGroups.Object)
        LoadVarGroups();
    return *MVarGroups.Object;
}

Palvoro::TExternalResources& TStudyImpl::GetExternalResources() const
{
    if (!MExternalResources.Object)
        LoadExternalResources();
    return *MExternalResources.Object;
}

Palvoro::TDocumentDescription& TStudyImpl::GetDocumentDescription() const
{
    if (!MDocumentDescription.Object)
        LoadDocumentDescription();
    return *MDocumentDescription.Object;
}

Palvoro::TStudyDescription& TStudyImpl::GetStudyDescription() const
{
    if (!MStudyDescription.Object)
        LoadStudyDescription();
    return *MStudyDescription.Object;
}

Palvoro::TOtherMaterials& TStudyImpl::GetOtherMaterials() const
{
    if (!MOtherMaterials.Object)
        LoadOtherMaterials();
    return *MOtherMaterials.Object;
}

// All language questions pass through here, and SaveSteps calls it early to have the section
// loaded before the table is locked.
TExtendedStudyInfo& TStudyImpl::GetExtendedStudyInfo() const
{
    if (!MExtendedStudyInfo.Object)
        LoadExtendedStudyInfo();
    return *MExtendedStudyInfo.Object;
}

namespace {

template <typename THandle, typename TImpl, typename TSectionSlot, typename TOwner>
void ReplaceSection(TSectionSlot& Section, TOwner* Owner, std::unique_ptr<XML::TElement> Element)
{
    // Built whole before the old one goes: an element the reader refuses leaves the section as it was.
    auto handle = std::make_unique<THandle>(std::make_unique<TImpl>(Owner, std::move(Element)));
    // The old object is destroyed here, so references obtained earlier from the getter are no
    // longer valid.
    Section.Object = std::move(handle);
    Section.Changed = true;
}

} // namespace

void TStudyImpl::SetSectionElement(std::unique_ptr<XML::TElement> Element)
{
    const char* function = "TStudyImpl::SetSectionElement";
    PALVORO_INVARIANT(!IsReadOnly(), "Cannot modify a read-only study.", function);
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", function);
    // During an update the section may already be compressed. CommitSection would then write the
    // old bytes and clear Changed, and the new content would never be saved.
    PALVORO_INVARIANT(!IsUpdating(), "Is in update mode.", function);
    // The name is copied out first, because Element is moved away in the branches below.
    const std::string name = Element->GetName().GetNarrow();
    if (name == "VarGroups")
        ReplaceSection<Palvoro::TVarGroups, TVarGroupsImpl>(MVarGroups, MVarGroupsOwner.get(), std::move(Element));
    else if (name == "ExternalResources")
        ReplaceSection<Palvoro::TExternalResources, TExternalResourcesImpl>(MExternalResources, this,
                                                                            std::move(Element));
    else if (name == "DocDesc")
        ReplaceSection<Palvoro::TDocumentDescription, TDocumentDescriptionImpl>(MDocumentDescription, this,
                                                                                std::move(Element));
    else if (name == "StudyDesc")
        ReplaceSection<Palvoro::TStudyDescription, TStudyDescriptionImpl>(MStudyDescription, this, std::move(Element));
    else if (name == "OtherMaterials")
        ReplaceSection<Palvoro::TOtherMaterials, TOtherMaterialsImpl>(MOtherMaterials, this, std::move(Element));
    else if (name == "ExtStudyInfo") {
        // Built completely before the old object is let go, as ReplaceSection does for the other
        // sections.
        auto info = std::make_unique<TExtendedStudyInfo>(MHandle, this, std::move(Element));
        MExtendedStudyInfo.Object = std::move(info);
        MExtendedStudyInfo.Changed = true;
    } else
        PALVORO_INVARIANT(false, "There is no section with the root element '" + name + "'.", function);
    // An unknown root element has raised before this line, so the study is marked as changed only
    // when a section was really replaced.
    SetMetadataModified();
}

void TStudyImpl::VarGroupsChanged()
{
    // Two marks are needed: this one tells PrepareSection which section to write, and the call
    // below tells Save that there is work and updates the status in the file.
    MVarGroups.Changed = true;
    SetMetadataModified();
}

void TStudyImpl::ExternalResourcesChanged()
{
    MExternalResources.Changed = true;
    SetMetadataModified();
}

void TStudyImpl::DocumentDescriptionChanged()
{
    MDocumentDescription.Changed = true;
    SetMetadataModified();
}

void TStudyImpl::StudyDescriptionChanged()
{
    MStudyDescription.Changed = true;
    SetMetadataModified();
}

void TStudyImpl::OtherMaterialsChanged()
{
    MOtherMaterials.Changed = true;
    SetMetadataModified();
}

// ---------------------------------------------------------------------------------------------
// Program-specific data

// The index is built aside and taken over only when all of it has been read, so a damaged index
// leaves nothing half-loaded and the next request reports it again.
void TStudyImpl::ReadPSD()
{
    const char* function = "TStudyImpl::ReadPSD";
    // A flag of its own is needed because an empty index is a valid result; emptiness alone could
    // not tell it from one that was never read.
    PALVORO_INVARIANT(!MPSDLoaded, "Program specific data have already been loaded.", function);
    PALVORO_INVARIANT(MPSDIndices.empty(), "Program specific data have already been loaded.", function);
    PALVORO_INVARIANT(MPSDIDTable.empty(), "PSDIDTable has already been initialized.", function);
    std::vector<std::unique_ptr<TDataBuffer>> entries;
    std::map<std::string, int> table;
    if (MPSDIndicesID > 0) {
        const FileUtils::TBlockInfo block = GetBlock(MPSDIndicesID);
        const std::string corrupted = "PSD indices are corrupted. Estimated block size is differnt from actual size.";
        // The block must hold the count field before the count can be read from it.
        if (block.GetSizeInFile() < PSDCountSize)
            PalvoroImpl::InvalidFile(corrupted);
        const std::int64_t count = TDataBuffer(*MFile, block.GetPositionInFile(), PSDCountSize).Read_uint16(0);
        // The block is a count followed by entries of fixed size, and its length must fit that
        // exactly, so the loop below stays inside it.
        if (count * PSDEntrySize + PSDCountSize != block.GetSizeInFile())
            PalvoroImpl::InvalidFile(corrupted);
        for (std::int64_t i = 0; i < count; ++i) {
            entries.push_back(std::make_unique<TDataBuffer>(
                *MFile, block.GetPositionInFile() + PSDCountSize + i * PSDEntrySize, PSDEntrySize));
            // When an identifier occurs twice, the later entry replaces the earlier one in the
            // table, while both stay in the list.
            table[entries.back()->ReadCStr(PSDIdentifierOffset, PSDIdentifierLength)] = static_cast<int>(i);
        }
    }
    MPSDIndices = std::move(entries);
    MPSDIDTable = std::move(table);
    // Set last, so that an exception above leaves the flag clear.
    MPSDLoaded = true;
}

bool TStudyImpl::HasProgramSpecificData(const std::string& ID, std::int32_t ReaderVersion,
                                        std::int32_t MinimumVersion)
{
    if (!MPSDLoaded)
        ReadPSD();
    const auto it = MPSDIDTable.find(ID);
    if (it == MPSDIDTable.end())
        return false;
    const TDataBuffer& entry = *MPSDIndices[static_cast<std::size_t>(it->second)];
    const std::int32_t version = entry.Read_int32(PSDVersionOffset);
    const std::int32_t readerVersion = entry.Read_int32(PSDReaderVersionOffset);
    // A zero in any of the three versions switches off both comparisons, and the presence of the
    // data is then enough.
    if (ReaderVersion == 0 || version == 0 || MinimumVersion == 0)
        return true;
    // For an entry of version 5 that needs reader 3, a call with reader 4 and minimum 2 succeeds,
    // minimum 6 fails here, and reader 2 fails in the test below.
    if (MinimumVersion > version)
        return false;
    return readerVersion <= ReaderVersion;
}

Memory::TShared<FileUtils::TDataBuffer> TStudyImpl::GetProgramSpecificData(const std::string& ID)
{
    if (!MPSDLoaded)
        ReadPSD();
    const auto it = MPSDIDTable.find(ID);
    // The ID must exist; HasProgramSpecificData answers for an unknown one without raising.
    PALVORO_INVARIANT(it!=MPSDIDTable.end(), "There is no PSD with ID='" + ID + "'.",
                      "TStudyImpl::GetProgramSpecificData");
    const TDataBuffer& entry = *MPSDIndices[static_cast<std::size_t>(it->second)];
    const FileUtils::TBlockInfo block = GetBlock(static_cast<std::int32_t>(entry.Read_uint32(PSDBlockIDOffset)));
    // The buffer length is a signed 32-bit value, so a larger block is refused before the cast
    // below could cut its size.
    if (block.GetSizeInFile() > std::numeric_limits<std::int32_t>::max())
        PalvoroImpl::InvalidFile("The program specific data with ID='" + ID + "' is too large.");
    // The data are read anew on each call, since only the index entries are kept by the study. The
    // caller shares ownership of the buffer and may keep it.
    return Memory::TShared<TDataBuffer>(
        new TDataBuffer(*MFile, block.GetPositionInFile(), static_cast<std::int32_t>(block.GetSizeInFile())));
}

// ---------------------------------------------------------------------------------------------
// Languages

bool TStudyImpl::IsDefaultLanguage() const
{
    // The first language question of a study parses the extended information, so even this simple
    // query can raise for a damaged block.
    return GetExtendedStudyInfo().IsDefaultLanguage();
}

std::string TStudyImpl::GetLanguage() const
{
    return GetExtendedStudyInfo().GetActiveLang();
}

bool TStudyImpl::UseDefaultLanguageFallback() const
{
    return GetExtendedStudyInfo().UseDefaultLanguageFallback();
}

std::string TStudyImpl::GetDefaultLang() const
{
    return GetExtendedStudyInfo().GetDefaultLang();
}

bool TStudyImpl::ContainsLang(const std::string& LangCode) const
{
    return GetExtendedStudyInfo().ContainsLang(LangCode);
}

int TStudyImpl::LangCount() const
{
    return GetExtendedStudyInfo().LangCount();
}

std::string TStudyImpl::GetLang(int Index) const
{
    return GetExtendedStudyInfo().GetLang(Index);
}

void TStudyImpl::SetActiveLang(const std::string& LangCode)
{
    // The language getters read from this same object at each call, so no copy in the study needs
    // refreshing.
    GetExtendedStudyInfo().SetActiveLang(LangCode);
}

} // namespace PalvoroImpl
