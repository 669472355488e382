#pragma once
// The readable description of a study file that the study builder writes, and its parser.
//
// One statement per line; a '#' that starts a line makes it a comment, and blank lines are
// skipped. Numbers are decimal or 0x-prefixed hexadecimal; HEX stands for bytes written as hex
// digit pairs, with or without blanks between them ("00 1f", "001f").
//
// Headers (defaults in brackets):
//   format-version N [200801]      reader-version N [200801]     compatibility N [0]
//   status N [0]                   second-header-size N [60, at least 60]
//   recorded-size auto|N [auto: the size of the finished file; 0 records none]
//   dataset-entry-size N [30]      entries shorter than 30 bytes are cut, longer ones zero-padded
//   psd-index empty                an index block with no entries even without any psd
//
// XML blocks. BLOCK is one of the forms
//   NAME            then the element's XML text on the following lines, up to a line "end";
//                   parsed and stored as a compressed XML block
//   NAME text       then text up to "end", compressed as it is (it need not be XML at all)
//   NAME hex HEX    the block's bytes exactly as given (not a compressed block, unless they are)
// Top-level sections: section DocDesc|StudyDesc|OtherMaterials|VarGroups|ExternalResources|
//   ExtStudyInfo, followed by the rest of a BLOCK form (for example "section DocDesc text").
//
// Free blocks, for content that names blocks itself (resource descriptions):
//   block LABEL                          followed by the rest of a BLOCK form; the block is
//                                        labelled "block:LABEL" in the layout
//   In the text of any XML or text BLOCK, "{id:LABEL}" stands for that free block's identifier.
//
// Program-specific data:
//   psd ID [version N] [reader N]        then the data as text lines up to "end" (joined by LF)
//   psd-hex ID [version N] [reader N] HEX
//
// Datasets, each up to its own "end":
//   dataset ID cases N [capacity N] [record-size N] [var-count N]
//     file-name NAME...                  a "FileDesc" block holding only the file name
//     filedesc | extinfo                 the dataset's "FileDesc" / "ExtDatasetInfo" BLOCK
//     var ID KIND NAME                   KIND: numeric, fixed, dynamic, date or a number 0-255
//       label TEXT...                    the label block (UTF-8 bytes, no compression)
//       data HEX                         the data column block, bytes as given
//       doc | extvarinfo | categories    the variable's XML BLOCKs
//       field OFFSET TYPE VALUE          TYPE: u8 u16 u32 i32 u48 i64 f64 hex; set in its record
//       type | base | length | min | max | missing | values
//                                        the kind's fields and its column of values
//                                        (study-builder/ColumnSource.h)
//   end
//   A var's statements follow it up to the next var or the dataset's end. Records hold the
//   identifier, kind, name, block identifiers, 255 for the decimals and 2147483647 for the three
//   location fields; fields past the record size are dropped.
//
// Damage, applied last: patch file OFFSET HEX, or patch LABEL OFFSET HEX with LABEL a block label
// of the layout (see StudyWriter.h).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "study-builder/ColumnSource.h"

namespace StudyBuilder {

// A description that cannot be read; the message names the line.
PALVORO_DECLARE_EXCEPTION(EStudySourceError);

// The most the builder reads from a standard input that is no regular file (a pipe, a
// device): a stream without end is refused once it passes it. A named input is read only when
// it is a regular file, so that a device or a FIFO given by mistake is refused at once instead
// of read without end or waited on; such a file is read in turn whatever its size, and the
// memory a build takes follows the study it writes.
constexpr std::uint64_t MaxInputBytes = std::uint64_t(256) << 20;
// The longest line of a description, the longest row of a CSV file: what the builder holds of a
// file at once, so that a file that is one endless line (zero bytes, say) costs no more.
constexpr std::size_t MaxLineBytes = std::size_t(256) << 20;

struct TBlockSource {
    enum TKind { ELEMENT, TEXT, BYTES };
    TKind Kind = ELEMENT;
    std::string Content;
};

struct TFieldSource {
    std::int32_t Offset = 0;
    std::string Type;
    std::string Value;
};

struct TVariableSource {
    std::uint32_t ID = 0;
    std::uint8_t Kind = 0;
    std::string Name;
    std::optional<std::string> Label;
    std::optional<std::string> Data;
    std::optional<TBlockSource> Documentation;
    std::optional<TBlockSource> ExtendedInfo;
    std::optional<TBlockSource> Categories;
    std::vector<TFieldSource> Fields;
    TColumnSource Column;
};

struct TDatasetSource {
    std::uint32_t ID = 0;
    std::uint32_t CaseCount = 0;
    std::optional<std::uint32_t> CaseCapacity;
    std::uint16_t RecordSize = 160;
    std::optional<std::uint32_t> VarCount;
    std::optional<TBlockSource> FileDescription;
    std::optional<TBlockSource> ExtendedInfo;
    std::vector<TVariableSource> Variables;
};

struct TPSDSource {
    std::string ID;
    std::int32_t Version = 0;
    std::int32_t ReaderVersion = 0;
    std::string Data;
};

struct TPatchSource {
    std::string Label; // "file" for an absolute offset
    std::int64_t Offset = 0;
    std::string Bytes;
};

struct TStudySource {
    std::uint32_t FormatVersion = 200801;
    std::uint32_t ReaderVersion = 200801;
    std::uint8_t Compatibility = 0;
    std::uint8_t Status = 0;
    std::uint16_t SecondHeaderSize = 60;
    std::optional<std::int64_t> RecordedSize;
    std::uint16_t DatasetEntrySize = 30;
    bool EmptyPSDIndex = false;
    std::map<std::string, TBlockSource> Sections;
    // In source order; they get the first identifiers, 1, 2, …
    std::vector<std::pair<std::string, TBlockSource>> FreeBlocks;
    std::vector<TDatasetSource> Datasets;
    std::vector<TPSDSource> ProgramSpecificData;
    std::vector<TPatchSource> Patches;
};

TStudySource ParseStudySource(const std::string& Text);
// The same from lines given in turn: NextLine puts the next one, without its line feed, into
// Line, and is false at the end.
using TLineSource = std::function<bool(std::string& Line)>;
TStudySource ParseStudySource(const TLineSource& NextLine);

// The bytes of HEX text ("00 1f", "001f"); EStudySourceError for anything else.
std::string ParseHex(const std::string& Text);

} // namespace StudyBuilder
