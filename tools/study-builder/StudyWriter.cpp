/*
 * Turns a parsed study description into a study file in two passes over one list of planned
 * blocks. Plan settles each block's label, size and order without touching the file; WriteTo then
 * has the address table allocate them, which yields the identifiers and positions. Only after that
 * can the index blocks, dynamic-string columns, variable records and headers be filled, since they
 * refer to other blocks by identifier. Patches overwrite the result last. BuildStudy runs all this
 * on a temporary file that takes the final name once it is complete, while BuildStudyInPlace
 * removes the named file and writes there directly.
 */
#include "study-builder/StudyWriter.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include <unistd.h>

#include <cerrno>
#include <fcntl.h>

#include "dump-text/DumpText.h"
#include "core/Huffman.h"
#include "core/ToString.h"
#include "core/Unicode.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "palvoro/container/impl/AddressTable.h"
#include "palvoro/container/impl/CompressedXML.h"
#include "palvoro/container/impl/StudyFormat.h"
#include "platform/BesideFile.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace StudyBuilder {

using namespace PalvoroImpl::StudyFormat;
using FileUtils::TDataBuffer;
using FileUtils::TFile;
using TypeConversion::ToString;

namespace {

// The refusals here all end in this exception. It never returns, and callers count on that: after
// a failed lookup they go on to use the iterator they have just tested.
[[noreturn]] void Refuse(const std::string& Message)
{
    throw EStudySourceError(PALVORO_EXCEPTION_INFO(DumpText::ShowNul(Message), "BuildStudy"));
}

std::string Compress(const std::string& Text)
{
    Compression::THuffman coder;
    std::int32_t size = 0;
    const Compression::TBytes bytes = Compression::CompressString(coder, Text, size);
    // Built from pointer and length, because compressed bytes can contain zeros, at which a plain
    // C string would end.
    return std::string(reinterpret_cast<const char*>(bytes.get()), static_cast<std::size_t>(size));
}

// The bytes of a block: an element is parsed and stored in the model's compressed form, the
// declaration followed by the element written compactly, one item a line.
std::string BlockBytes(const TBlockSource& Source, const std::string& Label,
                       const std::map<std::string, std::int32_t>& FreeIDs)
{
    // A copy, since references are replaced in place and the source is const.
    TBlockSource Block = Source;
    // References are replaced in the raw text, before parsing or compressing, so they work in
    // attribute values and element text alike. Bytes given as hex are left exactly as they are.
    if (Block.Kind != TBlockSource::BYTES)
        for (std::size_t at = Block.Content.find("{id:"); at != std::string::npos;
             at = Block.Content.find("{id:", at)) {
            // For "{id:a}" at position 10 the brace is at 15, so the name is the one character at
            // 14 and six characters are replaced. If the identifier is 2, the search goes on at
            // 11, behind the inserted digit.
            const std::size_t end = Block.Content.find('}', at);
            const std::string name = end == std::string::npos ? std::string() : Block.Content.substr(at + 4, end - at - 4);
            const auto found = FreeIDs.find(name);
            if (found == FreeIDs.end())
                Refuse(Label + ": no block labelled '" + name + "'");
            const std::string id = ToString(found->second);
            Block.Content.replace(at, end + 1 - at, id);
            at += id.size();
        }
    switch (Block.Kind) {
    case TBlockSource::BYTES:
        return Block.Content;
    case TBlockSource::TEXT:
        return Compress(Block.Content);
    case TBlockSource::ELEMENT:
        break;
    }
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseString(Block.Content));
    if (!document)
        Refuse(Label + ": the XML does not parse at line " + ToString(parser.GetErrorPosition().Line) + ": " +
               parser.GetErrorText());
    // The root is taken out of the document and owned here, so both are freed separately on
    // return.
    const std::unique_ptr<XML::TElement> root(document->ReleaseRootElement());
    return PalvoroImpl::CompressElement(root.get());
}

// A block to allocate: its label, its bytes (filled in later for the index blocks) and its size.
struct TPlannedBlock {
    // The key of this block in the layout, and the name by which patches find it.
    std::string Label;
    std::string Bytes;
    // Settled in Plan and used for the allocation, so bytes filled in later must come to exactly
    // this length.
    std::int64_t Size = 0;
    // 0 until the address table has allocated the block.
    std::int32_t ID = 0;
    // Bytes the source holds, written from there: a column of values is not copied.
    const std::string* Held = nullptr;
};

// Good for one file only: Plan appends to the members, so a second run on the same object would
// meet its own labels and be refused as using them twice.
class TWriter {
public:
    TWriter(const TStudySource& Source, const std::string& FileName) : MSource(Source), MFileName(FileName) {}

    TStudyLayout Write()
    {
        // A file that is not there is no failure, hence the ignored error. The older file is gone
        // from here on, even if the description is refused a moment later; BuildStudy is the way
        // that keeps it.
        std::error_code ignored;
        std::filesystem::remove(MFileName, ignored);
        TFile file(MFileName, TFile::READWRITE, TFile::SHARE_NONE);
        return WriteTo(file);
    }

    TStudyLayout WriteTo(TFile& file)
    {
        // Planning comes before the first write, so bad XML, unknown references, repeated labels
        // and impossible sizes are refused with nothing written. Field values and patch labels are
        // checked only later, when they are applied.
        Plan();
        // The table starts right behind the second header, so a larger second-header-size moves it
        // back by as much.
        const std::int64_t tablePosition = SecondHeaderOffset + MSource.SecondHeaderSize;
        // Headers first, as zeros, and an empty table behind them: the address table reads it.
        WriteBytes(file, 0, std::string(static_cast<std::size_t>(tablePosition) + 4, '\0'));
        TStudyLayout layout;
        {
            // The enclosing scope ends the table's life before headers and patches are written, so
            // nothing it may still do when destroyed can come after them.
            PalvoroImpl::TAddressTable table(file, tablePosition);
            table.BeginUpdate();
            for (TPlannedBlock& block : MBlocks) {
                // The cast loses nothing, as AddSized lets no size above 2147483647 through.
                // Blocks are inserted in planning order, which is what puts the free blocks first.
                block.ID = table.InsertDataBlock(0, static_cast<std::int32_t>(block.Size));
                if (block.ID < 1)
                    Refuse("the file cannot grow for block " + block.Label);
                // The texts were converted with the identifiers Plan predicted and cannot be
                // corrected any more, so a different one has to be refused. The 6 skips the
                // "block:" prefix.
                if (block.Label.rfind("block:", 0) == 0 && block.ID != MFreeIDs.at(block.Label.substr(6)))
                    Refuse(block.Label + " did not get the identifier its references were given");
            }
            table.EndUpdate();
            // Has to stand between the loops: it needs the identifiers of all blocks, and the loop
            // below writes the bytes it fills in.
            FillIndexBlocks();
            for (const TPlannedBlock& block : MBlocks) {
                const FileUtils::TBlockInfo info = table.GetBlock(block.ID);
                WriteBytes(file, info.GetPositionInFile(), block.Held ? *block.Held : block.Bytes);
                layout[block.Label] = TBlockPlace{block.ID, info.GetPositionInFile(), info.GetSizeInFile()};
            }
            // The second header takes the table's position from this entry and not from
            // tablePosition, so it stays right should the table have moved while it grew.
            const FileUtils::TBlockInfo info = table.GetBlock(0);
            layout["table"] = TBlockPlace{0, info.GetPositionInFile(), info.GetSizeInFile()};
        }
        // After the blocks, because an automatic recorded size is the file's size at this moment;
        // before the patches, so that these can damage header bytes too. Bytes that a patch adds
        // past the end are not counted in the recorded size.
        WriteHeaders(file, layout);
        for (const TPatchSource& patch : MSource.Patches) {
            // An offset counts from the start of the labelled block: offset 4 in a block at 500
            // writes at 504. Patches run in source order, so a later one wins where two overlap.
            std::int64_t position = patch.Offset;
            if (patch.Label != "file") {
                const auto place = layout.find(patch.Label);
                if (place == layout.end())
                    Refuse("patch: no block labelled " + patch.Label);
                position += place->second.Position;
            }
            WriteBytes(file, position, patch.Bytes);
        }
        file.Flush();
        return layout;
    }

private:
    // Nothing to write counts as success, so a patch without bytes leaves the file alone.
    static void WriteBytes(TFile& File, std::int64_t Position, const std::string& Bytes)
    {
        if (!Bytes.empty() && !File.Write(Position, Bytes))
            Refuse("writing the file failed");
    }

    void Add(const std::string& Label, const std::string& Bytes)
    {
        // AddSized appends the block or throws, so back() on the next line is the one just
        // planned.
        AddSized(Label, static_cast<std::int64_t>(Bytes.size()));
        MBlocks.back().Bytes = Bytes;
    }

    // The same for bytes of the source, which outlives the writer.
    void AddHeld(const std::string& Label, const std::string& Bytes)
    {
        AddSized(Label, static_cast<std::int64_t>(Bytes.size()));
        MBlocks.back().Held = &Bytes;
    }

    // Identifiers name blocks; a second dataset or variable of one identifier is made by
    // patching a good file.
    void AddSized(const std::string& Label, std::int64_t Size)
    {
        // Empty blocks are refused as well as oversized ones. Callers that may have nothing to
        // store, such as PlanColumn, must therefore skip the call; the record then holds
        // identifier 0.
        if (Size < 1 || Size > INT32_MAX)
            Refuse(Label + ": a block needs 1 to 2147483647 bytes, not " + ToString(Size));
        // The size of MBlocks before the push is the index the new block is about to get, so this
        // must stay ahead of push_back.
        if (!MPlace.emplace(Label, MBlocks.size()).second)
            Refuse(Label + ": the identifier is used twice; patch a good file to test that");
        MBlocks.push_back(TPlannedBlock{Label, std::string(), Size, 0});
    }

    // Lists the blocks in the order in which they will be allocated. Blocks made of identifiers
    // are only given a size here, and FillIndexBlocks supplies their bytes.
    void Plan()
    {
        // The format's 16-bit counts: refused before anything is written, never cut short.
        if (MSource.Datasets.size() > MaxDatasets)
            Refuse(ToString(static_cast<std::int64_t>(MSource.Datasets.size())) +
                   " datasets, where a study holds at most " + ToString(MaxDatasets));
        if (MSource.ProgramSpecificData.size() > MaxProgramSpecificData)
            Refuse(ToString(static_cast<std::int64_t>(MSource.ProgramSpecificData.size())) +
                   " program-specific data entries, where a study holds at most " + ToString(MaxProgramSpecificData));
        // Free blocks come first, so that the table gives them 1, 2, … and their texts can name
        // each other; Write checks that it did.
        for (std::size_t k = 0; k < MSource.FreeBlocks.size(); ++k)
            MFreeIDs[MSource.FreeBlocks[k].first] = static_cast<std::int32_t>(k) + 1;
        // The map is complete before the first text is converted, so a block can refer to a later
        // one or to itself. A label used twice keeps only its last number in the map, but Add then
        // refuses the second block.
        for (const auto& [label, block] : MSource.FreeBlocks)
            Add("block:" + label, BlockBytes(block, "block:" + label, MFreeIDs));
        // Three datasets with entries of 30 bytes make a block of 90. Without datasets there is no
        // such block, and the header field for it stays 0.
        if (!MSource.Datasets.empty())
            AddSized("dataset-index",
                     static_cast<std::int64_t>(MSource.Datasets.size()) * MSource.DatasetEntrySize);
        for (const TDatasetSource& dataset : MSource.Datasets) {
            const std::string prefix = "dataset:" + ToString(dataset.ID);
            if (!dataset.Variables.empty())
                AddSized(prefix + ":var-index",
                         static_cast<std::int64_t>(dataset.Variables.size()) * dataset.RecordSize);
            if (dataset.FileDescription)
                Add(prefix + ":filedesc", BlockBytes(*dataset.FileDescription, prefix + ":filedesc", MFreeIDs));
            if (dataset.ExtendedInfo)
                Add(prefix + ":extinfo", BlockBytes(*dataset.ExtendedInfo, prefix + ":extinfo", MFreeIDs));
            for (const TVariableSource& var : dataset.Variables) {
                // The label does not name the dataset. Two variables with one identifier therefore
                // collide even across datasets, as soon as both plan the same sort of block.
                const std::string v = "var:" + ToString(var.ID);
                // Bytes given outright take precedence over a column of values.
                if (var.Data)
                    AddHeld(v + ":data", *var.Data);
                else if (var.Column.HasValues)
                    PlanColumn(var, v);
                if (var.Label)
                    Add(v + ":label", *var.Label);
                if (var.Documentation)
                    Add(v + ":doc", BlockBytes(*var.Documentation, v + ":doc", MFreeIDs));
                if (var.ExtendedInfo)
                    Add(v + ":extvarinfo", BlockBytes(*var.ExtendedInfo, v + ":extvarinfo", MFreeIDs));
                if (var.Categories)
                    Add(v + ":categories", BlockBytes(*var.Categories, v + ":categories", MFreeIDs));
            }
        }
        // The sections sit in a map, so their blocks follow the order of their names and not that
        // of the source.
        for (const auto& [name, block] : MSource.Sections)
            Add("section:" + name, BlockBytes(block, "section:" + name, MFreeIDs));
        if (!MSource.ProgramSpecificData.empty() || MSource.EmptyPSDIndex)
            AddSized("psd-index", PSDCountSize + static_cast<std::int64_t>(MSource.ProgramSpecificData.size()) *
                                                     PSDEntrySize);
        for (const TPSDSource& psd : MSource.ProgramSpecificData)
            AddHeld("psd:" + psd.ID, psd.Data);
    }

    // A column of values; a dynamic-string column's entries are filled in once its string
    // blocks have identifiers.
    void PlanColumn(const TVariableSource& Var, const std::string& Label)
    {
        // Kind 2 holds identifiers of string blocks instead of the values themselves. For the
        // other kinds the encoded column is the block; if it comes out empty, none is planned.
        if (Var.Kind != 2) {
            const std::string bytes = EncodeColumn(Var.Column, Var.Kind);
            if (!bytes.empty())
                Add(Label + ":data", bytes);
            return;
        }
        // Empty texts get no block, yet k still counts them: the values "a", "", "b" plan string:0
        // and string:2, and then a data block of 12 bytes with one 4-byte entry for each value.
        for (std::size_t k = 0; k < Var.Column.Values.size(); ++k)
            if (!Var.Column.Values[k].empty())
                Add(Label + ":string:" + ToString(k), Var.Column.Values[k]);
        if (!Var.Column.Values.empty())
            AddSized(Label + ":data", 4 * static_cast<std::int64_t>(Var.Column.Values.size()));
    }

    // Writes the entries PlanColumn reserved room for. If string:0 and string:2 were given
    // identifiers 7 and 8, the values "a", "", "b" become 7, 0, 8. The labels must be built just
    // as in PlanColumn, or a text would silently turn into 0.
    void FillDynamicColumn(const TVariableSource& Var)
    {
        const std::string v = "var:" + ToString(Var.ID);
        std::string entries;
        for (std::size_t k = 0; k < Var.Column.Values.size(); ++k)
            entries += LE32(Var.Column.Values[k].empty() ? 0 : IDOf(v + ":string:" + ToString(k)));
        Planned(v + ":data").Bytes = entries;
    }

    // Lowest byte first whatever the machine's own order: 258 gives 02 01 00 00.
    static std::string LE32(std::int32_t Value)
    {
        std::string bytes;
        for (int k = 0; k < 4; ++k)
            bytes += static_cast<char>((static_cast<std::uint32_t>(Value) >> (8 * k)) & 0xFF);
        return bytes;
    }

    // A label that was never planned gives 0, which the records and index entries use for "no
    // block". A planned block also gives 0 until it is allocated, so call this only after the
    // allocation loop.
    std::int32_t IDOf(const std::string& Label) const
    {
        const auto place = MPlace.find(Label);
        return place == MPlace.end() ? 0 : MBlocks[place->second].ID;
    }

    // Unlike IDOf this refuses an unknown label, since its callers are about to fill a block that
    // must exist. The reference stays valid because no block is added after planning.
    TPlannedBlock& Planned(const std::string& Label)
    {
        const auto place = MPlace.find(Label);
        if (place == MPlace.end())
            Refuse("no block " + Label);
        return MBlocks[place->second];
    }

    // Takes the first Size bytes, which may be fewer than the buffer holds; this is how entries
    // and records shorter than their fixed fields are cut.
    static std::string BufferBytes(const TDataBuffer& Buffer, std::int32_t Size)
    {
        std::string bytes;
        for (std::int32_t i = 0; i < Size; ++i)
            bytes += static_cast<char>(Buffer.Read_uint8(i));
        return bytes;
    }

    // Ranges are tested against the buffer, which VariableRecord makes at least
    // MinVarIndexRecordSize long. A field past a shorter record is thus accepted here and dropped
    // when the record is cut.
    static void SetField(TDataBuffer& Record, const TFieldSource& Field, const std::string& Label)
    {
        if (!Record.HasRange(Field.Offset, 1))
            Refuse(Label + ": field offset " + ToString(Field.Offset) + " lies outside the record");
        const std::string& t = Field.Type;
        if (t == "hex") {
            if (!Record.HasRange(Field.Offset, static_cast<std::int64_t>(Field.Value.size())))
                Refuse(Label + ": field bytes reach past the record");
            for (std::size_t i = 0; i < Field.Value.size(); ++i)
                Record.Write_uint8(Field.Offset + static_cast<std::int32_t>(i),
                                   static_cast<unsigned char>(Field.Value[i]));
            return;
        }
        // The two arrays run in parallel. A new type needs an entry in both, a higher loop bound
        // and a branch of its own below, or it would be written as a 64-bit integer.
        const std::int64_t widths[] = {1, 2, 4, 4, 6, 8, 8};
        const char* names[] = {"u8", "u16", "u32", "i32", "u48", "i64", "f64"};
        std::int64_t width = 0;
        for (int i = 0; i < 7; ++i)
            if (t == names[i])
                width = widths[i];
        if (!Record.HasRange(Field.Offset, width))
            Refuse(Label + ": field reaches past the record");
        std::istringstream in(Field.Value);
        // Keeps a program-wide locale from changing how numbers are read, for example by expecting
        // a decimal comma.
        in.imbue(std::locale::classic());
        if (t == "f64") {
            double value = 0;
            if (!(in >> value))
                Refuse(Label + ": '" + Field.Value + "' is not a number");
            Record.Write_float8(Field.Offset, value);
            return;
        }
        // Numbers outside the signed 64-bit range make the extraction fail and are refused.
        long long value = 0;
        if (!(in >> value))
            Refuse(Label + ": '" + Field.Value + "' is not a number");
        if (t == "u8")
            Record.Write_uint8(Field.Offset, value);
        else if (t == "u16")
            Record.Write_uint16(Field.Offset, value);
        else if (t == "u32")
            Record.Write_uint32(Field.Offset, value);
        else if (t == "i32")
            Record.Write_int32(Field.Offset, value);
        else if (t == "u48")
            Record.Write_uint48(Field.Offset, value);
        else {
            // No 64-bit writer exists: the two halves, low first.
            const auto bits = static_cast<std::uint64_t>(value);
            // 4294967298 is stored as 2 here and 1 four bytes further on; -1 gives 4294967295 in
            // both halves.
            Record.Write_uint32(Field.Offset, static_cast<std::int64_t>(bits & 0xFFFFFFFFu));
            Record.Write_uint32(Field.Offset + 4, static_cast<std::int64_t>(bits >> 32));
        }
    }

    // Fills one record in three layers, each able to overwrite the one before: the fixed fields,
    // the column's own fields, then the "field" statements, so that a description can set any
    // value on purpose.
    std::string VariableRecord(const TVariableSource& Var, std::uint16_t RecordSize)
    {
        const std::string v = "var:" + ToString(Var.ID);
        // At least the minimum size, so that the fixed offsets below can be written whatever
        // record size was asked for. The cut comes at the end: with a record size of 130, the
        // label identifier at 127 to 130 loses its last byte.
        TDataBuffer record(std::max<std::int32_t>(RecordSize, MinVarIndexRecordSize));
        record.Write_uint32(VarIDOffset, Var.ID);
        record.Write_uint8(VarKindOffset, Var.Kind);
        record.Write_uint32(15, IDOf(v + ":data"));
        const std::u16string name = Unicode::UTF8ToWide(Var.Name);
        // The name is counted in UTF-16 units of two bytes; units past VarNameLength are dropped.
        for (std::size_t i = 0; i < name.size() && i < static_cast<std::size_t>(VarNameLength); ++i)
            record.Write_uint16(VarNameOffset + 2 * static_cast<std::int32_t>(i), name[i]);
        record.Write_uint32(127, IDOf(v + ":label"));
        record.Write_uint32(131, IDOf(v + ":categories"));
        record.Write_uint32(135, IDOf(v + ":doc"));
        record.Write_uint8(139, 255);
        for (std::int32_t offset : {141, 145, 149})
            record.Write_uint32(offset, 2147483647);
        record.Write_uint32(155, IDOf(v + ":extvarinfo"));
        WriteColumnFields(Var.Column, Var.Kind, record);
        for (const TFieldSource& field : Var.Fields)
            SetField(record, field, v);
        return BufferBytes(record, RecordSize);
    }

    // The conditions here repeat those in Plan. Filling a block that was not planned is refused,
    // and one planned but not filled would be written as no bytes at all.
    void FillIndexBlocks()
    {
        if (!MSource.Datasets.empty()) {
            std::string index;
            for (const TDatasetSource& dataset : MSource.Datasets) {
                const std::string prefix = "dataset:" + ToString(dataset.ID);
                TDataBuffer entry(std::max<std::int32_t>(MSource.DatasetEntrySize, MinDatasetEntrySize));
                entry.Write_uint32(DatasetIDOffset, dataset.ID);
                // A stated var-count goes into the entry unchecked against the records: "var-count
                // 5" with two variables writes 5, while the var-index block still holds two
                // records. This lets a description contradict itself for tests.
                entry.Write_uint32(VarCountOffset, dataset.VarCount.value_or(
                                                       static_cast<std::uint32_t>(dataset.Variables.size())));
                entry.Write_uint32(CaseCountOffset, dataset.CaseCount);
                // Without a stated capacity there is room for exactly the cases counted.
                entry.Write_uint32(CaseCapacityOffset, dataset.CaseCapacity.value_or(dataset.CaseCount));
                entry.Write_uint32(FileDescriptionIDOffset, IDOf(prefix + ":filedesc"));
                entry.Write_uint16(VarIndexRecordSizeOffset, dataset.RecordSize);
                entry.Write_uint32(VarIndexIDOffset, IDOf(prefix + ":var-index"));
                entry.Write_uint32(ExtendedDatasetInfoIDOffset, IDOf(prefix + ":extinfo"));
                // The entry is built at full length and cut or taken whole here, so each adds
                // exactly the DatasetEntrySize bytes that Plan reserved.
                index += BufferBytes(entry, MSource.DatasetEntrySize);
                for (const TVariableSource& var : dataset.Variables)
                    if (var.Kind == 2 && var.Column.HasValues && !var.Column.Values.empty())
                        FillDynamicColumn(var);
                if (!dataset.Variables.empty()) {
                    std::string records;
                    for (const TVariableSource& var : dataset.Variables)
                        records += VariableRecord(var, dataset.RecordSize);
                    Planned(prefix + ":var-index").Bytes = records;
                }
            }
            Planned("dataset-index").Bytes = index;
        }
        if (!MSource.ProgramSpecificData.empty() || MSource.EmptyPSDIndex) {
            const auto count = static_cast<std::int32_t>(MSource.ProgramSpecificData.size());
            TDataBuffer index(PSDCountSize + count * PSDEntrySize);
            // Fits the 16-bit field because Plan refused more than MaxProgramSpecificData entries.
            // With none, as for "psd-index empty", the block is this count alone.
            index.Write_uint16(0, count);
            for (std::int32_t i = 0; i < count; ++i) {
                const TPSDSource& psd = MSource.ProgramSpecificData[static_cast<std::size_t>(i)];
                const std::int32_t entry = PSDCountSize + i * PSDEntrySize;
                index.WriteCStr(entry + PSDIdentifierOffset, PSDIdentifierLength, psd.ID);
                index.Write_int32(entry + PSDVersionOffset, psd.Version);
                index.Write_int32(entry + PSDReaderVersionOffset, psd.ReaderVersion);
                index.Write_uint32(entry + PSDBlockIDOffset, IDOf("psd:" + psd.ID));
            }
            Planned("psd-index").Bytes = BufferBytes(index, index.GetSize());
        }
    }

    // Layout must already hold "table" and all blocks. A section or index that was not written
    // gets identifier 0.
    void WriteHeaders(TFile& File, const TStudyLayout& Layout)
    {
        auto sectionID = [&](const char* Name) {
            const auto place = Layout.find(std::string("section:") + Name);
            return place == Layout.end() ? 0 : place->second.ID;
        };
        auto blockID = [&](const char* Label) {
            const auto place = Layout.find(Label);
            return place == Layout.end() ? 0 : place->second.ID;
        };
        // No minimum is applied to the size here, so the fixed fields rely on the description
        // keeping to at least 60 bytes.
        TDataBuffer second(MSource.SecondHeaderSize);
        second.Write_uint32(FormatVersionOffset, MSource.FormatVersion);
        second.Write_uint32(ReaderVersionOffset, MSource.ReaderVersion);
        second.Write_uint8(CompatibilityByteOffset, MSource.Compatibility);
        second.Write_uint8(StatusOffset, MSource.Status);
        second.Write_uint48(AddressTableOffset, Layout.at("table").Position);
        second.Write_uint16(DatasetCountOffset, static_cast<std::int64_t>(MSource.Datasets.size()));
        second.Write_uint16(DatasetEntrySizeOffset, MSource.DatasetEntrySize);
        second.Write_uint32(DatasetIndexIDOffset, blockID("dataset-index"));
        second.Write_uint32(DocumentDescriptionIDOffset, sectionID("DocDesc"));
        second.Write_uint32(StudyDescriptionIDOffset, sectionID("StudyDesc"));
        second.Write_uint32(OtherMaterialsIDOffset, sectionID("OtherMaterials"));
        second.Write_uint32(VarGroupsIDOffset, sectionID("VarGroups"));
        second.Write_uint32(ExternalResourcesIDOffset, sectionID("ExternalResources"));
        second.Write_uint32(ProgramSpecificDataIDOffset, blockID("psd-index"));
        second.Write_uint32(ExtendedStudyInfoIDOffset, sectionID("ExtStudyInfo"));
        if (!second.WriteToFile(File, SecondHeaderOffset))
            Refuse("writing the second header failed");

        TDataBuffer main(MainHeaderSize);
        main.WriteCStr(0, MagicLength, Magic);
        main.Write_uint32(SignatureOffset, Signature);
        // Only a missing value means the file's size; a recorded size of 0 is a value like any
        // other and is written as 0. The second header, just written, lies within the zeros put
        // down at the start and so did not change that size.
        main.Write_uint48(RecordedSizeOffset, MSource.RecordedSize.value_or(File.GetSize()));
        main.Write_uint16(SecondHeaderSizeOffset, MSource.SecondHeaderSize);
        if (!main.WriteToFile(File, 0))
            Refuse("writing the main header failed");
    }

    // Must outlive the writer: the Held pointers of the planned blocks lead into it.
    const TStudySource& MSource;
    // Used by Write alone; WriteTo works on the file it is handed.
    std::string MFileName;
    // Only ever appended to, as MPlace keeps indices into it and its order decides the
    // identifiers.
    std::vector<TPlannedBlock> MBlocks;
    // Where each label's block is in MBlocks: columns of many texts plan many blocks.
    std::map<std::string, std::size_t> MPlace;
    // Identifiers predicted in Plan for the free blocks, and compared with the real ones in
    // WriteTo.
    std::map<std::string, std::int32_t> MFreeIDs;
};

} // namespace

TStudyLayout BuildStudyInPlace(const TStudySource& Source, const std::string& FileName)
{
    return TWriter(Source, FileName).Write();
}

TStudyLayout BuildStudyInto(const TStudySource& Source, FileUtils::TFile& File, const std::string& FileName)
{
    return TWriter(Source, FileName).WriteTo(File);
}

TStudyLayout BuildStudy(const TStudySource& Source, const std::string& FileName)
{
    TStudyLayout layout;
    ReplaceWhenComplete(FileName, [&](std::unique_ptr<TFile>& File, const std::string& Temporary) {
        // File is only borrowed and stays set, so ReplaceWhenComplete syncs and closes it
        // afterwards. The layout is returned only if the file also took its final name, since each
        // failure throws.
        layout = BuildStudyInto(Source, *File, Temporary);
    });
    return layout;
}

void ReplaceWhenComplete(const std::string& FileName,
                         const std::function<void(std::unique_ptr<FileUtils::TFile>& File, const std::string& Temporary)>&
                             Write)
{
    // The exports' own way: a hidden file of its own, written through the descriptor it was made
    // with, synced and put in place over the file found at the start alone; a failure removes it.
    platform::TBesideTemp temporary = platform::CreateBeside(FileName);
    if (temporary.Fd() < 0) {
        // With the system's reason: a folder that is not there or may not be read, no permission,
        // no room, a failing disk.
        const int error = temporary.SystemError();
        const std::string why = error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string();
        // The cases run from the specific to the general. ENOENT means a missing folder only
        // together with FolderUnopened; otherwise the system's reason is shown.
        const std::string reason =
            temporary.Error() == platform::TBesideError::NotRegular    ? "is not a regular file"
            : temporary.Error() == platform::TBesideError::NameTooLong ? "the name is too long"
            : error == ENOENT && temporary.FolderUnopened()            ? "its folder does not exist"
            : temporary.FolderUnopened()                               ? "its folder cannot be opened" + why
                                                                       : "it cannot be written" + why;
        Refuse(FileName + ": " + reason);
    }
    // A second descriptor for the same open file, so that TFile and the temporary each have their
    // own and closing one leaves the other open. CLOEXEC keeps it out of programs started
    // meanwhile.
    const int fd = ::fcntl(temporary.Fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        Refuse(FileName + ": it cannot be written (" + std::strerror(errno) + ")");
    std::unique_ptr<TFile> file =
        std::make_unique<TFile>(FileUtils::TFileName(temporary.Name()), fd, TFile::READWRITE, TFile::LOCKED_BY_OWNER);
    // If this throws, file is destroyed before temporary, being declared after it, so the stream
    // is closed before the hidden file is cleaned up.
    Write(file, temporary.Name());
    if (file) {
        // The contents must reach the disk before the name leads to them; otherwise a crash could
        // leave the final name on an incomplete file.
        if (!file->Sync())
            Refuse(FileName + ": the finished file could not be written (" + std::strerror(errno) + ")");
        file.reset();
    }
    const std::string name = temporary.Name();
    if (!platform::PublishBeside(std::move(temporary))) {
        // Saved at once, because building the message may change errno.
        const int error = errno;
        Refuse(FileName + (error == EEXIST ? ": another program changed it meanwhile; it was left as it is"
                                           : std::string(": the finished file could not take its name (") +
                                                 std::strerror(error) + ")"));
    }
}

TStudyLayout BuildStudy(const std::string& SourceText, const std::string& FileName)
{
    // The text is parsed in full before any file is created, so a description that cannot be read
    // leaves nothing behind.
    return BuildStudy(ParseStudySource(SourceText), FileName);
}

// Offset is absolute, as for the patch label "file". To change bytes inside a block, add the
// Position from its layout entry. There is no temporary copy here, so the file itself changes at
// once.
void PatchFile(const std::string& FileName, std::int64_t Offset, const std::string& Bytes)
{
    TFile file(FileName, TFile::READWRITE, TFile::SHARE_NONE);
    if (!file.Write(Offset, Bytes))
        Refuse("patching " + FileName + " failed");
    file.Flush();
}

std::string LayoutText(const TStudyLayout& Layout)
{
    std::string text;
    // The map sorts labels as text, so "var:10:data" comes before "var:2:data".
    for (const auto& [label, place] : Layout)
        text += label + " id=" + ToString(place.ID) + " position=" + ToString(place.Position) +
                " size=" + ToString(place.Size) + "\n";
    return text;
}

} // namespace StudyBuilder
