/*
 * Opens, creates and saves a dataset file made of a preamble, a header, an address table and data
 * blocks, and loads the metadata parts on first use. Open checks the file, upgrades an older
 * layout if it may write, and reads the header fields and variable records; Create hands an empty
 * file to Fill, which writes the same structures. SaveSteps prepares block sizes inside an update,
 * commits table and header, then writes the contents. Meanwhile the stored status is Updating,
 * which Open refuses. Blocks are known by identifier, and their positions must be looked up again
 * after an update.
 */
#include "jovstat/impl/DatasetImpl.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/Tracker.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/AddressTable.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "jovstat/impl/KeptPartImpl.h"
#include "jovstat/impl/DateVarImpl.h"
#include "jovstat/impl/DynamicStringVarImpl.h"
#include "jovstat/impl/FixedStringVarImpl.h"
#include "jovstat/impl/NumericVarImpl.h"
#include "jovstat/impl/VariableImpl.h"
#include "jovstat/impl/ExtendedDatasetInfo.h"
#include "jovstat/impl/ItemLevelMetadataImpl.h"
#include "jovstat/impl/VarGroupsImpl.h"
#include "xml/CloneElement.h"
#include "xml/CompressedXML.h"
#include "xml/Element.h"

using FileUtils::TDataBuffer;
using FileUtils::TFile;
using TypeConversion::ToString;

namespace JovstatImpl {

std::int32_t StatusOfByte(std::int32_t Byte)
{
    // A byte outside this list, such as 2 or 200, counts as Updating, so Open refuses a file with
    // a damaged status as corrupt.
    return Byte == 0 || Byte == 1 || Byte == 3 || Byte == 4 || Byte == 5 ? Byte : Status::Updating;
}

namespace {

[[noreturn]] void RaiseDatasetError(const std::string& Message)
{
    throw Jovstat::EDatasetError(PALVORO_EXCEPTION_INFO(Message, "TDatasetImpl::InvalidOp"));
}

// Creates the file only when no file of that name exists, so that one appearing after the
// existence check is never truncated; its descriptor, kept for the whole write, so that nothing
// put at the name afterwards receives the dataset. -1 with errno set when it was not made.
int CreateNewFile(const FileUtils::TFileName& Name)
{
    // Readable by the user alone: the file is made on its way somewhere, and whoever puts it in
    // place gives it its final permissions.
    return ::open(Name.GetCStr(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

std::int64_t HeaderEnd()
{
    // 10 + 66 = 76, the first offset behind the header of a new file.
    return HeaderPosition + HeaderSize;
}

} // namespace

void TDatasetImpl::InvalidOp(const std::string& Message) const
{
    RaiseDatasetError(Message);
}

std::string TDatasetImpl::QuotedName() const
{
    return "\"" + MFileName.GetFullName() + "\"";
}

// ---------------------------------------------------------------------------------------------
// Open, create, destroy

TDatasetImpl::TDatasetImpl(Jovstat::TDataset* Owner, const FileUtils::TFileName& FileName, bool ReadOnly)
    : MOwner(Owner), MFileName(FileName)
{
    Tracker::TTracker trace("TDatasetImpl::TDatasetImpl", PALVORO_FILE, __LINE__, FileName.GetFullName());
    Open(FileName, ReadOnly);
}

TDatasetImpl::TDatasetImpl(Jovstat::TDataset* Owner, const FileUtils::TFileName& FileName, std::int32_t Type)
    : MOwner(Owner), MFileName(FileName)
{
    Tracker::TTracker trace("TDatasetImpl::TDatasetImpl", PALVORO_FILE, __LINE__, FileName.GetFullName());
    Create(FileName, Type);
}

// The name is taken from File before it is moved into Create. A null File gets an empty name here,
// so that Create can refuse it with a message of its own.
TDatasetImpl::TDatasetImpl(Jovstat::TDataset* Owner, std::unique_ptr<FileUtils::TFile> File, std::int32_t Type)
    : MOwner(Owner), MFileName(File ? File->GetFileName() : FileUtils::TFileName())
{
    Tracker::TTracker trace("TDatasetImpl::TDatasetImpl", PALVORO_FILE, __LINE__, MFileName.GetFullName());
    Create(std::move(File), Type);
}

// Each check relies on the ones before it: the file's kind and access, then its size, signature,
// header, status, versions and type. The first write to the file is the conversion, which comes
// after all of these.
void TDatasetImpl::Open(const FileUtils::TFileName& FileName, bool ReadOnly)
{
    if (!MOwner)
        InvalidOp("Owner==NULL.");
    // Another program is named only where it holds the file; any other refusal of the open or
    // the lock is the system's, said as such.
    const auto notOpened = [&](int Error, const std::string& Failure) {
        InvalidOp(FileUtils::HeldByAnotherProgram(Error)
                      ? "The file " + QuotedName() + " is open in another program."
                      : "The file " + QuotedName() + " cannot be read: " + FileUtils::OpenErrorReason(Error, Failure));
    };
    // Only a name the system finds nothing at is missing; one it does not reach (a folder the
    // user may not search, too many links) has the system's reason.
    if (const int error = FileUtils::FileExistsError(FileName); error == ENOENT)
        InvalidOp("The file " + QuotedName() + " does not exists.");
    else if (error != 0)
        notOpened(error, std::string());
    // Something that exists under the name but is no regular file, such as a folder, is refused
    // before it is opened.
    if (!FileUtils::IsRegularFile(FileName))
        InvalidOp("The file " + QuotedName() + " is not a Jovstat dataset.");
    // A file that cannot be written is opened read-only even when writing was asked for. The open
    // mode, the sharing and the conversion below follow this field, not the argument.
    MReadOnly = ReadOnly || FileUtils::IsFileReadOnly(FileName);
    const int mode = MReadOnly ? TFile::READ : TFile::READWRITE;
    // Readers let other readers in; a writer wants the file for itself.
    const int share = MReadOnly ? TFile::SHARE_READ : TFile::SHARE_NONE;
    // Tried first for the error code, from which notOpened builds a precise message. The real open
    // below can still fail by itself and has its own handler.
    if (const int error = FileUtils::OpenFileError(FileName, MReadOnly ? 0 : 2, share); error != 0)
        notOpened(error, std::string());
    try {
        MFile = std::make_unique<TFile>(FileName, mode, share);
    } catch (const FileUtils::EFileError& failure) {
        // Refused between the check and the open: the check tells why, when it can.
        notOpened(FileUtils::OpenFileError(FileName, MReadOnly ? 0 : 2, share), failure.what());
    }

    const std::string notDataset = "The file " + QuotedName() + " is not a Jovstat dataset.";
    // Checked before the preamble is read, which needs 10 bytes.
    if (MFile->GetSize() < PreambleSize)
        InvalidOp(notDataset);
    const TDataBuffer preamble(*MFile, 0, PreambleSize);
    if (preamble.ReadCStr(0, 4) != "JOVS" || preamble.Read_uint32(4) != SignatureWord)
        InvalidOp(notDataset);
    // The header must at least reach the record size, and lie inside the file.
    std::unique_ptr<TDataBuffer> header = ReadHeaderBuffer(*MFile);
    // The status byte lies at 47 and the record size at 48 and 49, so 50 bytes are the least from
    // which the following checks can be made.
    if (!header || header->GetSize() < MinHeaderSize)
        InvalidOp(notDataset);
    if (StatusOfByte(header->Read_uint8(Header::Status)) == Status::Updating)
        InvalidOp("The dataset " + QuotedName() + " is corrupt.");
    const std::int64_t version = header->Read_uint32(Header::Version);
    const std::int32_t typeCode = header->Read_uint8(Header::TypeCode);
    // Type code 4 keeps its reader version in a field of its own, at offset 8 instead of 4.
    const std::int64_t reader =
        header->Read_uint32(typeCode == 4 ? Header::ReaderVersionType4 : Header::ReaderVersion);
    // The file's own version has a lower limit, the reader version it asks for an upper one. A
    // file of version 201001 that asks for reader 200401 passes both: 201001 is not below 200203,
    // and 200401 is not above 200702.
    if (version < OldestFormatVersion || reader > FormatVersion)
        InvalidOp("Incompatible version of dataset " + QuotedName() + ". Version=" + ToString(version) + ".");
    MType = CodeToDatasetType(typeCode);
    // Stored codes 0 and 3 pass, as types 1 and 4. An unknown code arrives here as type 0.
    if (MType != 1 && MType != 4)
        InvalidOp("The dataset " + QuotedName() + " is of an unknown type(" + ToString(MType) + ") and cannot be used.");
    // A read-only file keeps its older layout and is brought to the expected sizes in memory
    // further down.
    if (!MReadOnly && !ConvertToCurrentVersion())
        OutOfDiskSpace();

    // Read again because the conversion may have lengthened the header and moved the table.
    MHeader = ReadHeaderBuffer(*MFile);
    if (!MHeader || MHeader->GetSize() < MinHeaderSize)
        InvalidOp(notDataset);
    // The sizes as stored are kept apart from those in memory: FindTextBlock uses the first to
    // tell where blocks may begin, and ReadVars cuts the records by the second.
    MStoredHeaderSize = MHeader->GetSize();
    MStoredRecordSize = MHeader->Read_uint16(Header::RecordSize);
    // Records in memory have at least the current 130 bytes, and longer ones keep their length:
    // stored 110 gives 130, stored 140 stays 140.
    MRecordSize = std::max(RecordSize, MStoredRecordSize);
    // A shorter header (read-only here) reads its missing fields as 0.
    if (MHeader->GetSize() < HeaderSize)
        MHeader->SetSize(HeaderSize);
    MStatus = StatusOfByte(MHeader->Read_uint8(Header::Status));
    // The table must exist before ReadHeaderFields, because ReadVars looks up its blocks through
    // it.
    MAddressTable = std::make_unique<TAddressTable>(*MFile, MHeader->Read_uint48(Header::TablePosition));
    ReadHeaderFields();
}

void TDatasetImpl::Create(const FileUtils::TFileName& FileName, std::int32_t Type)
{
    MStatus = Status::Saved;
    if (!MOwner)
        InvalidOp("Owner==NULL.");
    if (FileUtils::FileExists(FileName))
        InvalidOp("The file " + QuotedName() + " already exist.");
    if (Type != 1 && Type != 4)
        InvalidOp("The dataset " + QuotedName() + " is of an unknown type(" + ToString(Type) + ") and cannot be used.");
    const int handle = CreateNewFile(FileName);
    if (handle < 0) {
        // The file appeared between the check above and this call; the user gets the same message
        // in both cases.
        if (errno == EEXIST)
            InvalidOp("The file " + QuotedName() + " already exist.");
        // The open by name says why the file cannot be made.
        MFile = std::make_unique<TFile>(FileName, TFile::READWRITE, TFile::SHARE_NONE);
    }
    try {
        if (!MFile)
            MFile = std::make_unique<TFile>(FileName, handle, TFile::READWRITE, TFile::SHARE_NONE);
        // When Fill fails it closes MFile before it rethrows, so the handler below deletes a file
        // this object no longer holds.
        Fill(Type);
    } catch (...) {
        // A file this constructor made and could not finish goes again.
        FileUtils::DeleteFile(FileName);
        throw;
    }
}

void TDatasetImpl::Create(std::unique_ptr<FileUtils::TFile> File, std::int32_t Type)
{
    MStatus = Status::Saved;
    if (!MOwner)
        InvalidOp("Owner==NULL.");
    if (!File)
        InvalidOp("No file.");
    // Fill sets the file's size and writes from offset 0, so a file with content is refused as one
    // that already exists.
    if (File->GetSize() != 0)
        InvalidOp("The file " + QuotedName() + " already exist.");
    if (Type != 1 && Type != 4)
        InvalidOp("The dataset " + QuotedName() + " is of an unknown type(" + ToString(Type) + ") and cannot be used.");
    MFile = std::move(File);
    // The file is its giver's: a failure leaves it to the giver to remove.
    Fill(Type);
}

// Builds an empty dataset in the order its pieces depend on each other: preamble, header, address
// table, then the table's position in the header. Both forms of Create end here with MFile set and
// Type checked.
void TDatasetImpl::Fill(std::int32_t Type)
{
    MType = Type;
    MFormatVersion = FormatVersion;
    try {
        // The file reaches to the end of the header, 76 bytes, before the address table is built
        // on it.
        if (!MFile->SetSize(HeaderEnd()))
            OutOfDiskSpace();
        WritePreamble();
        CreateHeader();
        MAddressTable = std::make_unique<TAddressTable>(*MFile);
        // Block 0 is the table itself. Its position is known only now, so the header made before
        // it is completed and written here.
        MHeader->Write_uint48(Header::TablePosition, MAddressTable->GetBlock(0).GetPosition());
        WriteHeader();
        // Sets the counts and block identifiers from the header in memory, by the same path as
        // Open.
        ReadHeaderFields();
        const Utils::TDate today = Utils::TDate::Today();
        GetDocumentDescription().GetCitation()->GetProductionStatement()->SetProductionDate(today);
        GetStudyDescription().GetCitation()->GetProductionStatement()->SetProductionDate(today);
        if (!Save())
            OutOfDiskSpace();
        // Needed after Save, which sets the status to Saved but leaves MModified as it was.
        // ClearModified in turn accepts only a saved or merely modified status, so the two cannot
        // change places.
        ClearModified();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the teardown is done here:
        // variables and parts first, then the table, then the file the table was built on.
        DropVariables();
        DropParts();
        MAddressTable.reset();
        MFile.reset();
        throw;
    }
}

TDatasetImpl::~TDatasetImpl()
{
    Tracker::TTracker trace("TDatasetImpl::~TDatasetImpl", PALVORO_FILE, __LINE__, MFileName.GetFullName());
    // Best effort: a caller that must know whether the file is complete checks Save first.
    if (!MReadOnly && MFile) {
        // Save is not tried on a read-only dataset, where it throws. No exception may leave a
        // destructor, hence the empty handlers here and below.
        try {
            Save();
        } catch (...) {
        }
    }
    // Variables and parts refer to this dataset, so they go while the table, header and file still
    // exist.
    try {
        DropVariables();
    } catch (...) {
    }
    MVirtualVariables.clear();
    DropParts();
    MAddressTable.reset();
    MHeader.reset();
    MFile.reset();
}

// ---------------------------------------------------------------------------------------------
// Header and records

void TDatasetImpl::WritePreamble()
{
    // 4 bytes of text, 4 of signature and 2 of header length make the 10. ReadHeaderBuffer takes
    // the length from the last two.
    TDataBuffer preamble(PreambleSize);
    preamble.WriteCStr(0, 4, "JOVS");
    preamble.Write_uint32(4, SignatureWord);
    preamble.Write_uint16(8, HeaderSize);
    if (!preamble.WriteToFile(*MFile, 0))
        OutOfDiskSpace();
}

void TDatasetImpl::CreateHeader()
{
    MHeader = std::make_unique<TDataBuffer>(HeaderSize);
    MHeader->Write_uint32(Header::Version, FormatVersion);
    // Both reader fields get the same value, so whichever one Open picks by type code accepts the
    // file.
    MHeader->Write_uint32(Header::ReaderVersion, ReaderVersion);
    MHeader->Write_uint32(Header::ReaderVersionType4, ReaderVersion);
    MHeader->Write_uint8(Header::TypeCode, DatasetTypeToCode(MType));
    MHeader->Write_uint16(Header::RecordSize, RecordSize);
    MRecordSize = RecordSize;
    MStoredRecordSize = RecordSize;
}

void TDatasetImpl::WriteHeader()
{
    if (!MHeader->WriteToFile(*MFile, HeaderPosition))
        OutOfDiskSpace();
}

void TDatasetImpl::ReadHeaderFields()
{
    // Works on MHeader alone, so a header just read and one just created are treated alike.
    MFormatVersion = static_cast<std::int32_t>(MHeader->Read_uint32(Header::Version));
    const std::uint32_t capacity = MHeader->Read_uint32(Header::CaseCapacity);
    const std::uint32_t count = MHeader->Read_uint32(Header::CaseCount);
    // The field is unsigned but kept in a signed 32-bit integer; a stored 3000000000 would turn
    // negative in the cast below.
    if (capacity > std::uint32_t(INT32_MAX))
        InvalidFile("The case capacity " + ToString(capacity) + " of the dataset " + QuotedName() + " is too large.");
    if (count > std::uint32_t(INT32_MAX))
        InvalidFile("The case count " + ToString(count) + " of the dataset " + QuotedName() + " is too large.");
    // Columns are sized by capacity, so a larger count would place cases behind the end of their
    // column.
    if (capacity < count)
        InvalidOp("Case capacity is less than case count.");
    MCaseCapacity = static_cast<std::int32_t>(capacity);
    MCaseCount = static_cast<std::int32_t>(count);
    // Reads a block identifier with the same range check; 0 stands for a part without a block.
    const auto id = [this](std::int32_t Offset) {
        const std::uint32_t value = MHeader->Read_uint32(Offset);
        if (value > std::uint32_t(INT32_MAX))
            InvalidFile("The header of the dataset " + QuotedName() + " names the invalid block " + ToString(value) +
                        ".");
        return static_cast<std::int32_t>(value);
    };
    MVariableIndicesID = id(Header::VariableIndices);
    for (TPart& part : MParts)
        part.Block.ID = id(part.HeaderOffset);
    MCaseDocumentationID = id(Header::CaseDocumentation);
    MNameIndexBuilt = false;
    MMeasureVariablesBuilt = false;
    // Comes last because it needs the case capacity, the identifier of the index block and the
    // address table.
    ReadVars();
}

void TDatasetImpl::ReadVars()
{
    PALVORO_ASSERT(MVariableIndices.empty());
    // A dataset without variables has no index block, and both vectors stay empty.
    if (MVariableIndicesID <= 0)
        return;
    const FileUtils::TBlockInfo block = GetBlock(MVariableIndicesID);
    const std::int64_t count = MHeader->Read_uint32(Header::VarCount);
    const std::int64_t stored = MStoredRecordSize;
    // A size of 0 must be caught before the next check, where 0 bytes would match an empty block
    // for whatever count the header gives.
    if (stored == 0)
        InvalidFile("The record size of the dataset " + QuotedName() + " is 0.");
    // The block must hold exactly the stored records: 3 variables of 130 bytes need 390. The
    // product is formed in 64 bits, so a damaged count cannot wrap round to a matching size.
    if (count * stored != block.GetSizeInFile())
        InvalidOp("Variable indices are corrupted. Estimated block size != actual size.");
    const std::int64_t position = block.GetPositionInFile();
    // One read for the whole block; the records are cut from it.
    const TDataBuffer all(*MFile, position, static_cast<std::int32_t>(count * stored));
    for (std::int64_t i = 0; i < count; ++i) {
        // MRecordSize is at least the stored size, so the copy fits; a stored record of 110 bytes
        // fills the first 110 of 130.
        auto record = std::make_unique<TDataBuffer>(MRecordSize);
        for (std::int32_t k = 0; k < stored; ++k)
            record->Write_uint8(k, all.Read_uint8(static_cast<std::int32_t>(i * stored + k)));
        const std::int32_t varClass = record->Read_uint8(Record::Class);
        // Has to precede ColumnSize, which gives 0 for an unknown class and would let the variable
        // skip the check of its data block.
        if (varClass > VarClass::Date)
            InvalidFile("Variable " + ToString(i + 1) + " of the dataset " + QuotedName() +
                        " has the unknown storage class " + ToString(varClass) + ".");
        const std::int64_t column = ColumnSize(varClass, record->Read_uint8(Record::StringLength), MCaseCapacity);
        const std::int64_t dataID = record->Read_uint32(Record::DataBlock);
        // Variables without data, with data mode 1 or 2, or with an empty column need no block.
        // For the others the block must exist and hold the whole column: 1000 cases of class Word
        // need 2000 bytes. A longer block is accepted.
        if (varClass != VarClass::NoData && CodeToDataMode(record->Read_uint8(Record::DataMode)) == 0 && column > 0) {
            if (dataID == 0 || dataID > INT32_MAX || !MAddressTable->HasBlock(static_cast<std::int32_t>(dataID)) ||
                GetBlock(static_cast<std::int32_t>(dataID)).GetSizeInFile() < column)
                InvalidFile("The data block of variable " + ToString(i + 1) + " of the dataset " + QuotedName() +
                            " is shorter than its column.");
        }
        MVariableIndices.push_back(std::move(record));
        // Grows in step with the records, so an index means the same variable in both vectors. The
        // slot is empty because the variable's object has not been made yet.
        MVariables.emplace_back();
    }
    if (static_cast<std::int64_t>(MVariableIndices.size()) != count)
        InvalidOp("VarCount doesn't match with actual number of variables in the file.");
}

// Gives out the live record, not a copy. A change made through it stays in memory until
// SaveVarIndexBuffer or SaveVarIndexBuffers writes it.
FileUtils::TDataBuffer& TDatasetImpl::GetVarIndexBuffer(std::int32_t Index) const
{
    if (Index < 0 || Index >= GetVariableCount())
        InvalidOp("Variable index(" + ToString(Index) + ") out of bounds.");
    return *MVariableIndices[static_cast<std::size_t>(Index)];
}

bool TDatasetImpl::SaveVarIndexBuffer(std::int32_t Index)
{
    CheckNotReadOnly();
    TDataBuffer& record = GetVarIndexBuffer(Index);
    PALVORO_ASSERT(MVariableIndicesID > 0);
    // The record with index 2 starts 2 * 130 = 260 bytes into the block. The position is looked up
    // on each call because updates can move the block.
    const std::int64_t position = GetBlock(MVariableIndicesID).GetPositionInFile() + std::int64_t(Index) * MRecordSize;
    return record.WriteToFile(*MFile, position);
}

void TDatasetImpl::SaveVarIndexBuffers()
{
    if (MVariableIndicesID < 1)
        return;
    const FileUtils::TBlockInfo block = GetBlock(MVariableIndicesID);
    // Checked before the first write, since more records than the block has room for would run
    // into whatever follows it.
    if (block.GetSizeInFile() != std::int64_t(MVariableIndices.size()) * MRecordSize)
        InvalidOp("Variable indices are corrupted. Estimated block size != actual size.");
    for (std::size_t i = 0; i < MVariableIndices.size(); ++i)
        if (!MVariableIndices[i]->WriteToFile(*MFile, block.GetPositionInFile() + std::int64_t(i) * MRecordSize))
            OutOfDiskSpace();
}

// Brings header and records to the current sizes and returns true at once if they already have
// them. False means that a write or a resize failed, which Open reports as lack of disk space.
// Open must have checked the header first: this method reads it anew and uses it without a null
// check.
bool TDatasetImpl::ConvertToCurrentVersion()
{
    CheckNotReadOnly();
    const std::unique_ptr<TDataBuffer> header = ReadHeaderBuffer(*MFile);
    const std::int32_t length = header->GetSize();
    const std::int32_t stored = header->Read_uint16(Header::RecordSize);
    if (length >= HeaderSize && stored >= RecordSize)
        return true;
    if (stored == 0)
        InvalidFile("The record size of the dataset " + QuotedName() + " is 0.");
    // A stored header of 54 bytes gives a shift of 12. The shift is 0 when only the records are
    // too short.
    const std::int64_t shift = HeaderSize > length ? HeaderSize - length : 0;
    const std::int64_t tablePosition = header->Read_uint48(Header::TablePosition);
    const std::int64_t count = header->Read_uint32(Header::VarCount);
    // The identifier takes up bytes 50 to 53, so a header shorter than 54 bytes does not have it.
    const std::int64_t indicesID = length >= 54 ? header->Read_uint32(Header::VariableIndices) : 0;
    if (indicesID > INT32_MAX)
        InvalidFile("The header of the dataset " + QuotedName() + " names the invalid block " + ToString(indicesID) + ".");
    {
        // Checks the directory before anything moves.
        TAddressTable probe(*MFile, tablePosition);
        if (indicesID > 0 && stored < RecordSize) {
            if (!probe.HasBlock(static_cast<std::int32_t>(indicesID)) ||
                probe.GetBlock(static_cast<std::int32_t>(indicesID)).GetSizeInFile() != count * stored)
                InvalidOp("Variable indices are corrupted. Estimated block size != actual size.");
            // Block sizes are 32-bit, which allows at most 16519104 records of 130 bytes.
            if (count * RecordSize > INT32_MAX)
                InvalidFile("The dataset " + QuotedName() + " has too many variables.");
        }
    }
    // The inserted header bytes move every block: the directory moves with them and its
    // entries are shifted before it is read for use.
    if (shift > 0) {
        // The bytes go in right behind the old header: with a length of 54, 12 bytes at offset 64,
        // after which the blocks start at 76.
        if (!MFile->Insert(HeaderPosition + length, shift))
            return false;
        if (!ShiftDirectory(*MFile, tablePosition + shift, shift))
            return false;
    }
    TAddressTable table(*MFile, tablePosition + shift);
    if (indicesID > 0 && stored < RecordSize) {
        const auto id = static_cast<std::int32_t>(indicesID);
        // All records are read before the block is resized. The block may move, and writing the
        // first longer record in place would overwrite the start of the second before it was read.
        std::vector<std::unique_ptr<TDataBuffer>> records;
        const std::int64_t position = table.GetBlock(id).GetPositionInFile();
        for (std::int64_t i = 0; i < count; ++i)
            records.push_back(std::make_unique<TDataBuffer>(*MFile, position + i * stored, stored));
        table.BeginUpdate();
        if (!table.ChangeBlockSize(id, static_cast<std::int32_t>(count * RecordSize))) {
            table.CancelUpdate();
            return false;
        }
        table.EndUpdate();
        // Looked up again after the update, because the enlarged block keeps its identifier but
        // not necessarily its position.
        const std::int64_t moved = table.GetBlock(id).GetPositionInFile();
        for (std::int64_t i = 0; i < count; ++i) {
            records[static_cast<std::size_t>(i)]->SetSize(RecordSize);
            if (!records[static_cast<std::size_t>(i)]->WriteToFile(*MFile, moved + i * RecordSize))
                return false;
        }
    }
    TDataBuffer preamble(*MFile, 0, PreambleSize);
    // The preamble must state the length of the header written next, or ReadHeaderBuffer would
    // read too few bytes.
    preamble.Write_uint16(8, HeaderSize);
    if (!preamble.WriteToFile(*MFile, 0))
        return false;
    // The other stored fields, the format version among them, are carried over; just the table
    // position and the record size are set anew.
    header->SetSize(HeaderSize);
    header->Write_uint48(Header::TablePosition, table.GetBlock(0).GetPositionInFile());
    header->Write_uint16(Header::RecordSize, RecordSize);
    if (!header->WriteToFile(*MFile, HeaderPosition))
        return false;
    MFile->Flush();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Status, updates, save

void TDatasetImpl::CheckNotReadOnly() const
{
    if (MReadOnly)
        InvalidOp("Cannot modify a read-only dataset.");
}

void TDatasetImpl::SetStatus(std::int32_t Value)
{
    MStatus = Value;
    WriteStatus();
}

void TDatasetImpl::WriteStatus()
{
    // A table still to be written leaves the file marked as being updated.
    MHeader->Write_uint8(Header::Status, MAddressTable && MAddressTable->IsStale() ? Status::Updating : StatusOfByte(MStatus));
    // Writes the whole header, so other fields changed in MHeader reach the file with the status.
    // The flush follows at once because the stored status has to be right if the program stops.
    WriteHeader();
    MFile->Flush();
}

void TDatasetImpl::MarkModified()
{
    MModified = true;
    // Only the first change after a save writes the status; later ones set the flag and cost no
    // file access.
    if (MStatus == Status::Saved)
        SetStatus(Status::Modified);
}

void TDatasetImpl::MarkDataChanged()
{
    MModified = true;
    // A data change on top of a metadata change gives BothChanged; otherwise it is DataChanged.
    // MarkMetadataChanged mirrors this.
    const std::int32_t target =
        MStatus == Status::MetadataChanged || MStatus == Status::BothChanged ? Status::BothChanged : Status::DataChanged;
    // During an update the stored status must stay Updating, so only MModified records the change.
    // An unchanged target saves a header write.
    if (target != MStatus && MStatus != Status::Updating)
        SetStatus(target);
}

void TDatasetImpl::MarkMetadataChanged()
{
    MModified = true;
    const std::int32_t target =
        MStatus == Status::DataChanged || MStatus == Status::BothChanged ? Status::BothChanged : Status::MetadataChanged;
    if (target != MStatus && MStatus != Status::Updating)
        SetStatus(target);
}

void TDatasetImpl::ClearModified()
{
    // Data or metadata still to be written would be forgotten if the status went straight to
    // Saved.
    if (MStatus != Status::Saved && MStatus != Status::Modified)
        InvalidOp("Cannot call ClearModified before unsaved data has been saved.");
    MModified = false;
    SetStatus(Status::Saved);
}

void TDatasetImpl::BeginUpdate()
{
    // There is one slot for the earlier status, so updates cannot be nested.
    PALVORO_ASSERT(!IsUpdating());
    MSavedStatus = MStatus;
    // The mark reaches the file before the table begins to change, so an update cut short is
    // recognized on the next open.
    SetStatus(Status::Updating);
    MAddressTable->BeginUpdate();
}

void TDatasetImpl::EndUpdate()
{
    MAddressTable->EndUpdate();
    // The table may itself have moved, so the header gets its new position before the earlier
    // status is restored.
    MHeader->Write_uint48(Header::TablePosition, MAddressTable->GetBlock(0).GetPosition());
    WriteHeader();
    SetStatus(MSavedStatus);
}

// Does what EndUpdate does but leaves the status at Updating and returns the earlier one, so that
// the caller can set a final status once the block contents are written.
std::int32_t TDatasetImpl::CommitUpdate()
{
    MAddressTable->EndUpdate();
    MHeader->Write_uint48(Header::TablePosition, MAddressTable->GetBlock(0).GetPosition());
    WriteHeader();
    MFile->Flush();
    return MSavedStatus;
}

void TDatasetImpl::CancelUpdate()
{
    // The header needs no new table position here: none is written into it before an update ends.
    MAddressTable->CancelUpdate();
    SetStatus(MSavedStatus);
}

bool TDatasetImpl::IsUpdating() const
{
    return MAddressTable->IsUpdating();
}

// Settles the blocks of all loaded parts and variables while an update is open, and stops at the
// first one that fails. OnTheWay is true for a save that leaves the table unwritten. The kinds of
// variable handled here must match those in SaveSteps, which writes what is prepared here.
bool TDatasetImpl::PrepareAll(bool OnTheWay)
{
    bool prepared = true;
    for (TPart& part : MParts)
        if (prepared && !PreparePart(part))
            prepared = false;
    for (std::size_t i = 0; prepared && i < MVariables.size(); ++i) {
        Jovstat::TVariable* variable = MVariables[i].get();
        if (!variable)
            continue;
        // A file being filled gets its variables' extended information before their cases, and
        // the first save on the way stores it. Such a part left empty takes the identifier its
        // block would have had, had it been stored then and dropped by the final save: the texts
        // stored after it keep their identifiers, and nothing behind it moves when it goes.
        MEmptyPartsTakeIdentifiers = MFilling && OnTheWay;
        try {
            prepared = variable->GetCommonImpl().CreateNewBlocks();
        } catch (...) {
            MEmptyPartsTakeIdentifiers = false;
            throw;
        }
        MEmptyPartsTakeIdentifiers = false;
        if (!prepared)
            break;
        if (auto* numeric = dynamic_cast<Jovstat::TNumericVariable*>(variable)) {
            // SaveSteps skips read-only numeric variables in the same way.
            if (!numeric->GetNumericImpl().IsReadOnly())
                prepared = numeric->GetNumericImpl().CreateNewBlocks();
        } else if (auto* fixed = dynamic_cast<Jovstat::TFixedStringVariable*>(variable)) {
            prepared = fixed->GetFixedStringImpl().CreateNewBlocks();
        } else if (auto* dynamic = dynamic_cast<Jovstat::TDynamicStringVariable*>(variable)) {
            // Date variables, tested for next, have nothing beyond the common blocks; an unknown
            // class is an error, so that a new kind of variable is not left out silently.
            prepared = dynamic->GetDynamicStringImpl().CreateNewBlocks();
        } else if (!dynamic_cast<Jovstat::TDateVariable*>(variable)) {
            InvalidOp("Unknown variable class.");
        }
    }
    for (std::size_t i = 0; prepared && i < MMeasureVariables.size(); ++i) {
        Jovstat::TMeasureVariable& measure = *MMeasureVariables[i];
        prepared = measure.GetCommonImpl().CreateNewBlocks() && measure.GetNumericImpl().CreateNewBlocks();
    }
    return prepared;
}

bool TDatasetImpl::Save(bool WriteTable)
{
    Tracker::TTracker trace("TDatasetImpl::Save", PALVORO_FILE, __LINE__);
    // Outside the try, so that saving a read-only dataset throws; false is kept for writes that
    // fail.
    CheckNotReadOnly();
    // A write the file refuses, here or in a step, is a failed save, never an error that
    // escapes as if the disk were fine.
    try {
        return SaveSteps(WriteTable);
    } catch (const Jovstat::EOutOfDiskSpace&) {
        return false;
    } catch (const FileUtils::EFileError&) {
        return false;
    }
}

void TDatasetImpl::WriteTableOnSave()
{
    CheckNotReadOnly();
    // From here on the table is held back, and WriteStatus stores Updating as long as it is stale.
    // The file therefore opens as a dataset only after a save that writes the table.
    MAddressTable->SetWriteDeferred(true);
    MFilling = true;
}

bool TDatasetImpl::DropEmptyParts()
{
    CheckNotReadOnly();
    std::vector<TPart*> empty;
    for (TPart& part : MParts) {
        const XML::TElement* element = nullptr;
        // Picks parts that were changed, have a block in the file, are loaded, and now have no
        // element to store.
        if (part.Block.Changed && part.Block.ID > 0 && SaveElementOf(part, element) && element == nullptr)
            empty.push_back(&part);
    }
    if (empty.empty())
        return true;
    // Taken before the update, which may remove this last entry, and passed to
    // KeepIdentifiersAbove once the blocks are gone.
    const std::int32_t highest = MAddressTable->GetBlockInfoTable().back().GetID();
    try {
        BeginUpdate();
        for (TPart* part : empty) {
            // An empty pending text is how a part without content is handed over, as PreparePart
            // does for a null element.
            part->Block.Pending.clear();
            FileUtils::PrepareStoredPart(*this, part->Block, part->Block.Pending);
        }
        // The earlier status can return at once: the dropped parts have no contents that still
        // need writing.
        SetStatus(CommitUpdate());
        for (TPart* part : empty)
            CommitPart(*part);
    } catch (const Jovstat::EOutOfDiskSpace&) {
        return false;
    } catch (const FileUtils::EFileError&) {
        return false;
    }
    MAddressTable->KeepIdentifiersAbove(highest);
    return true;
}

void TDatasetImpl::WriteStaleTable()
{
    if (!MAddressTable->IsStale())
        return;
    // SaveSteps calls this before it sets the final status, because WriteStatus stores Updating
    // while a table is waiting.
    MAddressTable->WriteTable();
    MFile->Flush();
}

bool TDatasetImpl::SaveSteps(bool WriteTable)
{
    // With nothing modified there are no blocks to write, but a table held back by earlier saves
    // may still be waiting.
    if (!MModified) {
        if (WriteTable)
            WriteStaleTable();
        SetStatus(Status::Saved);
        return true;
    }
    // A failure here returns before BeginUpdate, so there is no update to cancel.
    if (!DropVarBuffers(true))
        return false;
    BeginUpdate();
    bool prepared = true;
    try {
        prepared = PrepareAll(!WriteTable);
    } catch (...) {
        // Both ways out must cancel; otherwise the status would stay Updating and the next
        // BeginUpdate would stop at its assertion.
        CancelUpdate();
        throw;
    }
    if (!prepared) {
        CancelUpdate();
        return false;
    }
    // The status stays "updating" until the last block is written: a file left halfway is
    // refused as corrupt, never read as complete.
    CommitUpdate();
    // Positions are settled once the update is committed, so contents are written only now. A
    // failure from here on leaves the file marked Updating, and Save returns false.
    for (TPart& part : MParts)
        CommitPart(part);
    for (auto& variable : MVariables) {
        // An empty slot is a variable whose object was never made or was dropped, so it has
        // nothing to write.
        if (!variable)
            continue;
        variable->GetCommonImpl().SaveBlocks();
        if (auto* numeric = dynamic_cast<Jovstat::TNumericVariable*>(variable.get())) {
            if (!numeric->GetNumericImpl().IsReadOnly())
                numeric->GetNumericImpl().SaveBlocks();
        } else if (auto* fixed = dynamic_cast<Jovstat::TFixedStringVariable*>(variable.get())) {
            fixed->GetFixedStringImpl().SaveBlocks();
        } else if (auto* dynamic = dynamic_cast<Jovstat::TDynamicStringVariable*>(variable.get())) {
            // A written window is freed: a long run of writes holds one window at a time.
            dynamic->GetDynamicStringImpl().SaveBuffer();
            dynamic->GetDynamicStringImpl().DropBuffer();
        }
    }
    for (auto& measure : MMeasureVariables) {
        measure->GetCommonImpl().SaveBlocks();
        measure->GetNumericImpl().SaveBlocks();
    }
    // The table goes before the status, since WriteStatus would otherwise still store Updating.
    // When WriteTable is false and the table is stale, MStatus becomes Saved while the file keeps
    // its mark.
    if (WriteTable)
        WriteStaleTable();
    SetStatus(Status::Saved);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Blocks

FileUtils::TBlockInfo TDatasetImpl::GetBlock(std::int32_t ID) const
{
    // For a single lookup the hint is thrown away; code that looks up many blocks can pass its own
    // to the other form.
    std::size_t hint = 0;
    return GetBlock(ID, hint);
}

const FileUtils::TBlockInfo* TDatasetImpl::FindTextBlock(std::int32_t ID, std::size_t& Hint) const
{
    // An identifier below 1 or one the table does not know gives null, which leaves it to the
    // caller whether that is an error; GetBlock makes it one.
    const FileUtils::TBlockInfo* block = ID > 0 ? MAddressTable->FindBlock(ID, Hint) : nullptr;
    // With a stored header of 66 bytes, the first position a block may have is 10 + 66 = 76.
    if (block && block->GetPositionInFile() < HeaderPosition + MStoredHeaderSize)
        InvalidFile("The dataset " + QuotedName() + " is corrupt. The block with ID=" + ToString(ID) +
                    " overlaps the header.");
    return block;
}

FileUtils::TBlockInfo TDatasetImpl::GetBlock(std::int32_t ID, std::size_t& Hint) const
{
    const FileUtils::TBlockInfo* block = FindTextBlock(ID, Hint);
    if (!block)
        InvalidFile("The dataset " + QuotedName() + " is corrupt. It has no block with ID=" + ToString(ID) + ".");
    // Returned as a copy, whose position does not follow when a later update moves the block.
    return *block;
}

std::int32_t TDatasetImpl::InsertDataBlock(std::int32_t Size)
{
    return MAddressTable->InsertDataBlock(0, Size);
}

std::int32_t TDatasetImpl::InsertDataBlock(std::int32_t BeforeID, std::int32_t Size)
{
    return MAddressTable->InsertDataBlock(BeforeID, Size);
}

bool TDatasetImpl::InsertDataBlocks(std::int32_t BeforeID, const std::vector<std::int64_t>& Sizes,
                                    std::vector<std::int32_t>& IDs)
{
    return MAddressTable->InsertDataBlocks(BeforeID, Sizes, IDs);
}

void TDatasetImpl::EraseDataBlock(std::int32_t ID)
{
    MAddressTable->EraseDataBlock(ID);
}

void TDatasetImpl::EmptyPartWithoutBlock()
{
    // Has an effect only while PrepareAll has set the flag, that is, during a save on the way of a
    // file being filled.
    if (MEmptyPartsTakeIdentifiers)
        MAddressTable->SkipIdentifier();
}

void TDatasetImpl::EraseDataBlocks(const std::vector<std::int32_t>& IDs)
{
    MAddressTable->EraseDataBlocks(IDs);
}

bool TDatasetImpl::ChangeBlockSize(std::int32_t ID, std::int32_t Size)
{
    return MAddressTable->ChangeBlockSize(ID, Size);
}

bool TDatasetImpl::ChangeBlockSizes(const std::vector<std::int32_t>& IDs, const std::vector<std::int64_t>& Sizes)
{
    return MAddressTable->ChangeBlockSizes(IDs, Sizes);
}

void TDatasetImpl::EraseDeletedBlocks()
{
    // Joins an update that is already running, since BeginUpdate does not allow a second one;
    // otherwise it opens and ends its own.
    if (IsUpdating()) {
        MAddressTable->EraseDeletedBlocks();
        return;
    }
    BeginUpdate();
    MAddressTable->EraseDeletedBlocks();
    EndUpdate();
}

std::unique_ptr<XML::TElement> TDatasetImpl::ReadXMLBlock(std::int32_t ID) const
{
    return ReadXMLBlock(ID, XML::TTakenChildren());
}

std::unique_ptr<XML::TElement> TDatasetImpl::ReadXMLBlock(std::int32_t ID, const XML::TTakenChildren& Taken) const
{
    const FileUtils::TBlockInfo block = GetBlock(ID);
    const std::string bytes = MFile->ReadString(block.GetPositionInFile(), block.GetSizeInFile());
    try {
        return XML::ExpandXMLBlock(bytes, ID, DatasetFileErrors(), Taken);
    } catch (const Jovstat::EInvalidFile& error) {
        // A block that expands but does not parse keeps the dataset's own message.
        const std::string text = error.what();
        // A test for the beginning of the text. Only this message becomes an EDatasetError, and
        // other failures pass on unchanged, so rewording it where it is raised would change which
        // exception callers see.
        if (text.rfind("Failed parsing XML structure", 0) == 0)
            InvalidOp(text);
        throw;
    }
}

// One buffer serves all callers and only grows. Its contents last until the next user writes to
// it, and the pointer becomes invalid when a later call asks for more.
std::uint8_t* TDatasetImpl::Scratch(std::int64_t Size)
{
    if (MScratch.size() < static_cast<std::size_t>(Size))
        MScratch.resize(static_cast<std::size_t>(Size));
    return MScratch.data();
}

std::string TDatasetImpl::ReadTextBlock(std::int32_t ID) const
{
    const FileUtils::TBlockInfo block = GetBlock(ID);
    return MFile->ReadString(block.GetPositionInFile(), block.GetSizeInFile());
}

// ---------------------------------------------------------------------------------------------
// Metadata parts

std::unique_ptr<XML::TElement> TDatasetImpl::ReadPartElement(std::int32_t Which)
{
    const TPart& part = MParts[Which];
    // Null means that the part has no block; the getters then start it empty.
    return part.Block.ID > 0 ? ReadXMLBlock(part.Block.ID) : nullptr;
}

void TDatasetImpl::DescriptionChanged(std::int32_t Which)
{
    // Changing a description of a read-only dataset throws, unlike VarGroupsChanged and
    // ExtendedDatasetInfoChanged, which return quietly.
    CheckNotReadOnly();
    MParts[Which].Block.Changed = true;
    MarkMetadataChanged();
}

void TDatasetImpl::DocumentDescriptionChanged()
{
    DescriptionChanged(DocumentDescription);
}

void TDatasetImpl::StudyDescriptionChanged()
{
    DescriptionChanged(StudyDescription);
}

void TDatasetImpl::FileDescriptionChanged()
{
    DescriptionChanged(FileDescription);
}

void TDatasetImpl::OtherMaterialsChanged()
{
    DescriptionChanged(OtherMaterials);
}

// Releases the objects without saving them, so the destructor tries Save first.
void TDatasetImpl::DropParts()
{
    MVarGroups.reset();
    MExtendedDatasetInfo.reset();
    MDocumentDescription.reset();
    MStudyDescription.reset();
    MFileDescription.reset();
    MOtherMaterials.reset();
}

// False means that the part was never loaded, so its stored block stays as it is. True with a null
// Element means that it is loaded but empty, and its block can go. The last branch takes whatever
// is left as OtherMaterials, so a new part needs a branch of its own before it.
bool TDatasetImpl::SaveElementOf(TPart& Part, const XML::TElement*& Element)
{
    if (&Part == &MParts[VarGroups]) {
        if (!MVarGroups)
            return false;
        Element = MVarGroups->GetImpl()->GetElement();
    } else if (&Part == &MParts[ExtendedDatasetInfo]) {
        if (!MExtendedDatasetInfo)
            return false;
        Element = MExtendedDatasetInfo->GetElement();
    } else if (&Part == &MParts[DocumentDescription]) {
        if (!MDocumentDescription)
            return false;
        Element = MDocumentDescription->GetImpl().GetElement();
    } else if (&Part == &MParts[StudyDescription]) {
        if (!MStudyDescription)
            return false;
        Element = MStudyDescription->GetImpl().GetElement();
    } else if (&Part == &MParts[FileDescription]) {
        if (!MFileDescription)
            return false;
        Element = MFileDescription->GetImpl().GetElement();
    } else {
        if (!MOtherMaterials)
            return false;
        Element = MOtherMaterials->GetImpl().GetElement();
    }
    return true;
}

bool TDatasetImpl::PreparePart(TPart& Part)
{
    const XML::TElement* element = nullptr;
    // Nothing to do counts as success; CommitPart skips the same parts by the same test.
    if (!Part.Block.Changed || !SaveElementOf(Part, element))
        return true;
    // Compressed here because the block's size must be known during the update. The bytes wait in
    // Pending until CommitPart writes them.
    Part.Block.Pending = element ? XML::CompressElement(element) : std::string();
    return FileUtils::PrepareStoredPart(*this, Part.Block, Part.Block.Pending);
}

void TDatasetImpl::CommitPart(TPart& Part)
{
    const XML::TElement* element = nullptr;
    if (!Part.Block.Changed || !SaveElementOf(Part, element))
        return;
    bool idChanged = false;
    // Copied because the block that owns this text is handed over for changing in the same call.
    const std::string pending = Part.Block.Pending;
    // Throws instead of returning false: the table is already committed, so the update can no
    // longer be cancelled.
    if (!FileUtils::CommitStoredPart(*this, Part.Block, pending, idChanged))
        OutOfDiskSpace();
    // The header holds identifiers, not positions, so a part stored under its old identifier needs
    // no header write.
    if (idChanged) {
        MHeader->Write_uint32(Part.HeaderOffset, Part.Block.ID);
        WriteHeader();
    }
}

// Builds the object on the first call, from the stored block if there is one, and returns the same
// object until DropParts. The getters for study description, file description and other materials
// work the same way.
Jovstat::TDocumentDescription& TDatasetImpl::GetDocumentDescription()
{
    if (!MDocumentDescription) {
        std::unique_ptr<XML::TElement> element = ReadPartElement(DocumentDescription);
        MDocumentDescription = std::make_unique<Jovstat::TDocumentDescription>(element ? new TDocumentDescriptionImpl(this, std::move(element)) : new TDocumentDescriptionImpl(this));
        // What was just loaded equals what is stored, so the part starts out unchanged and the
        // next save skips it.
        MParts[DocumentDescription].Block.Changed = false;
    }
    return *MDocumentDescription;
}

Jovstat::TStudyDescription& TDatasetImpl::GetStudyDescription()
{
    if (!MStudyDescription) {
        std::unique_ptr<XML::TElement> element = ReadPartElement(StudyDescription);
        MStudyDescription = std::make_unique<Jovstat::TStudyDescription>(element ? new TStudyDescriptionImpl(this, std::move(element)) : new TStudyDescriptionImpl(this));
        MParts[StudyDescription].Block.Changed = false;
    }
    return *MStudyDescription;
}

Jovstat::TFileDescription& TDatasetImpl::GetFileDescription()
{
    if (!MFileDescription) {
        std::unique_ptr<XML::TElement> element = ReadPartElement(FileDescription);
        MFileDescription = std::make_unique<Jovstat::TFileDescription>(element ? new TFileDescriptionImpl(this, std::move(element)) : new TFileDescriptionImpl(this));
        MParts[FileDescription].Block.Changed = false;
    }
    return *MFileDescription;
}

Jovstat::TOtherMaterials& TDatasetImpl::GetOtherMaterials()
{
    if (!MOtherMaterials) {
        std::unique_ptr<XML::TElement> element = ReadPartElement(OtherMaterials);
        MOtherMaterials = std::make_unique<Jovstat::TOtherMaterials>(element ? new TOtherMaterialsImpl(this, std::move(element)) : new TOtherMaterialsImpl(this));
        MParts[OtherMaterials].Block.Changed = false;
    }
    return *MOtherMaterials;
}

Jovstat::TVarGroups& TDatasetImpl::GetVarGroups()
{
    if (MVarGroups)
        return *MVarGroups;
    TPart& part = MParts[VarGroups];
    // The callback holds a pointer to this dataset, so the groups must not outlive it; DropParts
    // releases them.
    TVarGroupsImpl::TNotify notify = [this] { VarGroupsChanged(); };
    MVarGroups = std::make_unique<Jovstat::TVarGroups>(
        part.Block.ID > 0 ? new TVarGroupsImpl(notify, ReadXMLBlock(part.Block.ID)) : new TVarGroupsImpl(notify));
    part.Block.Changed = false;
    return *MVarGroups;
}

void TDatasetImpl::VarGroupsChanged()
{
    // A read-only dataset's groups may be changed in memory; nothing reaches its file.
    if (MReadOnly)
        return;
    MParts[VarGroups].Block.Changed = true;
    MarkMetadataChanged();
}

TExtendedDatasetInfo& TDatasetImpl::GetExtendedDatasetInfo()
{
    if (MExtendedDatasetInfo)
        return *MExtendedDatasetInfo;
    TPart& part = MParts[ExtendedDatasetInfo];
    TExtendedDatasetInfo::TNotify notify = [this] { ExtendedDatasetInfoChanged(); };
    // As with the groups, a part without a block starts empty, and its callback ties it to the
    // life of this dataset.
    MExtendedDatasetInfo = part.Block.ID > 0
                               ? std::make_unique<TExtendedDatasetInfo>(MOwner, notify, ReadXMLBlock(part.Block.ID))
                               : std::make_unique<TExtendedDatasetInfo>(MOwner, notify);
    part.Block.Changed = false;
    return *MExtendedDatasetInfo;
}

void TDatasetImpl::ExtendedDatasetInfoChanged()
{
    // Follows VarGroupsChanged: on a read-only dataset the change stays in memory and is not
    // marked for saving.
    if (MReadOnly)
        return;
    MParts[ExtendedDatasetInfo].Block.Changed = true;
    MarkMetadataChanged();
}

Jovstat::TItemLevelMetadata& TDatasetImpl::GetItemLevelMetadata()
{
    return GetExtendedDatasetInfo().GetItemLevelMetadata();
}

void TDatasetImpl::SetDefaultMapVariable(const std::string& Name)
{
    // Refused here because ExtendedDatasetInfoChanged would ignore a read-only dataset without a
    // word.
    CheckNotReadOnly();
    GetExtendedDatasetInfo().SetDefaultMapVariable(Name);
}

std::string TDatasetImpl::GetDefaultMapVariable()
{
    return GetExtendedDatasetInfo().GetDefaultMapVariable();
}

void TDatasetImpl::SetJackKnifeZone(const std::string& Name)
{
    GetExtendedDatasetInfo().SetJackKnifeZone(Name);
}

void TDatasetImpl::SetJackKnifeRep(const std::string& Name)
{
    GetExtendedDatasetInfo().SetJackKnifeRep(Name);
}

void TDatasetImpl::SetJackKnifeWeight(const std::string& Name)
{
    GetExtendedDatasetInfo().SetJackKnifeWeight(Name);
}

std::string TDatasetImpl::GetJackKnifeZone()
{
    return GetExtendedDatasetInfo().GetJackKnifeZone();
}

std::string TDatasetImpl::GetJackKnifeRep()
{
    return GetExtendedDatasetInfo().GetJackKnifeRep();
}

std::string TDatasetImpl::GetJackKnifeWeight()
{
    return GetExtendedDatasetInfo().GetJackKnifeWeight();
}

// ---------------------------------------------------------------------------------------------
// Case documentation

std::string TDatasetImpl::GetCaseDocumentation(std::int32_t CaseIndex)
{
    // The range is checked before loading, so a wrong index does not cause the table to be read.
    CheckCaseIndex(CaseIndex);
    if (!MCaseDocumentation)
        LoadCaseDocumentation();
    const auto found = MCaseDocumentation->find(CaseIndex);
    // A case without an entry gives an empty text. Looking up with find adds nothing to the table.
    return found == MCaseDocumentation->end() ? std::string() : found->second;
}

void TDatasetImpl::LoadCaseDocumentation()
{
    PALVORO_ASSERT(MCaseDocumentation == nullptr);
    // Filled aside and attached only when whole: a failed load keeps nothing, and the next
    // request reads the table again and reports the same damage.
    auto table = std::make_unique<std::map<std::int32_t, std::string>>();
    // Without a block the table stays empty but is still attached, so later calls do not load
    // again.
    if (MCaseDocumentationID > 0) {
        const FileUtils::TBlockInfo block = GetBlock(MCaseDocumentationID);
        if (block.GetSizeInFile() < 4 || block.GetSizeInFile() > INT32_MAX)
            InvalidOp("Case documentation table is invalid.");
        const TDataBuffer buffer(*MFile, block.GetPositionInFile(), static_cast<std::int32_t>(block.GetSizeInFile()));
        const std::int64_t count = buffer.Read_int32(0);
        // The block is a 4-byte count followed by 8 bytes an entry, so 3 entries take exactly 28
        // bytes. The count is widened to 64 bits so that a damaged one cannot overflow the
        // product.
        if (count < 0 || 4 + 8 * count != block.GetSizeInFile())
            InvalidOp("Case documentation table is invalid.");
        for (std::int64_t k = 0; k < count; ++k) {
            // Entry k has its case index at 4 + 8k and the identifier of its text block at 8 + 8k;
            // for k = 2 these are 20 and 24.
            const std::int64_t caseIndex = buffer.Read_int32(static_cast<std::int32_t>(4 + 8 * k));
            const std::int64_t id = buffer.Read_int32(static_cast<std::int32_t>(8 + 8 * k));
            if (caseIndex < 0 || caseIndex >= MCaseCount || id < 1)
                InvalidOp("Invalid entry in case documentation table.");
            const auto key = static_cast<std::int32_t>(caseIndex);
            // For a case listed twice the first entry counts, and the text of the later one is not
            // read.
            if (!table->count(key))
                table->emplace(key, ReadTextBlock(static_cast<std::int32_t>(id)));
        }
    }
    MCaseDocumentation = std::move(table);
}

} // namespace JovstatImpl
