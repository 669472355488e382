// study-builder: writes a study file from its readable description.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dump-text/DumpText.h"
#include "dump-text/InputFile.h"
#include "dump-text/OutputFile.h"
#include "dump-text/StandardOutput.h"
#include "study-builder/FolderBuilder.h"
#include "study-builder/StudyWriter.h"

namespace {

const char* const Help = R"(Usage: study-builder --folder FOLDER [--data DATA_FOLDER] OUTPUT
       study-builder [--layout] SOURCE OUTPUT
       study-builder -h|--help

With --folder, writes the study file OUTPUT from a study source folder: FOLDER/study.xml with
the study's sections, datasets and variables, and one CSV file of case values per dataset,
looked for in DATA_FOLDER first and in FOLDER second (the format: data/samples/demo/FORMAT.md).
Everything is checked before anything is written, the counts the format's fixed-width fields
hold among it (at most 65535 datasets); the study's content is written through the study model
and saved. In both forms OUTPUT is written beside under a hidden name and replaces an older file
only once it is complete, and every input is read only when it is a regular file, of any size
with lines (rows of a CSV file) of at most 256 MiB; standard input may be any stream, of at most
256 MiB when it is no regular file. An OUTPUT that is a file the build reads (by any name) is
refused.

Otherwise writes the study file OUTPUT from the low-level description in SOURCE ("-" reads
standard input), the form test fixtures are written in. With --layout, prints every block as
"LABEL id=N position=N size=N", one a line.

The description has one statement a line; "#" starts a comment line. Headers:
  format-version N, reader-version N, compatibility N, status N, second-header-size N,
  recorded-size auto|N, dataset-entry-size N, psd-index empty
XML blocks (BLOCK): "NAME" then XML up to a line "end"; "NAME text" then text up to "end",
  compressed as it is; "NAME hex HEX" for the raw bytes.
  section DocDesc|StudyDesc|OtherMaterials|VarGroups|ExternalResources|ExtStudyInfo [form]
Program-specific data:
  psd ID [version N] [reader N]   then the data up to "end"
  psd-hex ID [version N] [reader N] HEX
Datasets:
  dataset ID cases N [capacity N] [record-size N] [var-count N]
    file-name NAME | filedesc [form] | extinfo [form]
    var ID numeric|fixed|dynamic|date|N NAME
      label TEXT | data HEX | doc [form] | extvarinfo [form] | categories [form]
      field OFFSET u8|u16|u32|i32|u48|i64|f64|hex VALUE
      type NAME|N | base N | length N | min V | max V | missing N KIND [V] | values V...
  end
Damage, applied last: patch file OFFSET HEX | patch LABEL OFFSET HEX
)";

// What is wrong with an argument no form of the command line takes.
std::string Unreadable(const std::string& Arg)
{
    // A lone "-" is too short to count as an option, so it is reported as an unexpected argument;
    // "-x" is reported as an unknown option.
    return (Arg.size() > 1 && Arg[0] == '-' ? "unknown option '" : "unexpected argument '") + Arg + "'";
}

// Standard input in pieces: a regular file whatever its size, any other stream (a device, a pipe
// from one) up to the builder's bound, so that one without end is refused once it passes it.
DumpText::TInputStream::TFill StandardInput()
{
    struct stat info {};
    // When fstat fails, regular stays false and the input is held to the size bound like any
    // stream.
    const bool regular = ::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode);
    // The closure carries its own running total between calls, hence mutable. A return of 0 is
    // what read gives at the end of the input.
    return [regular, read = std::uint64_t(0)](char* Into, std::size_t Count) mutable -> std::size_t {
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, Into, Count);
            // A signal can interrupt the read before a byte arrives; that is no failure, so the
            // read is tried again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw DumpText::EReadError("standard input: cannot be read (" + std::string(std::strerror(errno)) + ")");
            // Negative results have been dealt with above, so the cast cannot turn an error into a
            // huge count.
            read += static_cast<std::uint64_t>(n);
            // The total includes the piece just read: a stream of exactly MaxInputBytes passes,
            // and one byte more raises.
            if (!regular && read > StudyBuilder::MaxInputBytes)
                throw DumpText::EReadError("standard input: is larger than " +
                                           std::to_string(StudyBuilder::MaxInputBytes) + " bytes");
            return static_cast<std::size_t>(n);
        }
    };
}

// study-builder --folder FOLDER [--data DATA_FOLDER] OUTPUT
int BuildFromFolder(int argc, char** argv)
{
    std::string folder;
    std::string data;
    std::string output;
    DumpText::TOptionValues values;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--folder" || arg == "--data") {
            // The value is passed as null when the option is the last argument. A fault returns
            // before the ++i below, which otherwise steps over the value so that the loop does not
            // take it for OUTPUT.
            if (const std::string fault = values.Take(arg, i + 1 < argc ? argv[i + 1] : nullptr); !fault.empty())
                return DumpText::UsageError(std::cerr, "study-builder", fault);
            (arg == "--folder" ? folder : data) = argv[++i];
        } else if (output.empty() && arg.rfind("--", 0) != 0)
            output = arg;
        else
            return DumpText::UsageError(std::cerr, "study-builder", Unreadable(arg));
    }
    // The folder is looked at first, so when both are absent the message is about --folder.
    if (folder.empty() || output.empty())
        return DumpText::UsageError(std::cerr, "study-builder", folder.empty() ? "--folder needs a folder" : "no OUTPUT named");
    // This is settled before the build starts, so a folder named as OUTPUT is reported as a usage
    // error.
    if (DumpText::IsFolder(output))
        return DumpText::UsageError(std::cerr, "study-builder", "'" + output + "' is a folder");
    try {
        // The files read are known only as study.xml names them: each is checked as it opens.
        const DumpText::TOutputNotRead notRead(output);
        // notRead stays alive until the try block ends and so covers the whole build, in which the
        // input files are opened.
        StudyBuilder::BuildStudyFromFolder(folder, data, output);
    } catch (const DumpText::ESameFileError& error) {
        // This handler stands before the general one so that an input that is also OUTPUT ends as
        // a usage error naming that input, not as a plain failure with status 1.
        return DumpText::UsageError(std::cerr, "study-builder", "'" + error.Input() + "' and OUTPUT are the same file");
    } catch (const std::exception& error) {
        std::cerr << "study-builder: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

int Run(int argc, char** argv)
{
    // A result of 0 or more is the exit status of a run that ends here; a negative one means that
    // the arguments are still to be handled.
    if (const int help = DumpText::AnswerHelp(argc, argv, "study-builder", Help, std::cout, std::cerr); help >= 0)
        return help;
    // The error lines quote the source: what a hostile one holds reaches the terminal escaped.
    DumpText::TSafeOutput safeOut(std::cout);
    // Both wrappers last until Run returns, so they also cover what BuildFromFolder prints.
    DumpText::TSafeOutput safeErr(std::cerr);
    // --folder selects the folder form wherever it stands, so "OUT --folder F" works as well as
    // "--folder F OUT". BuildFromFolder then reads all the arguments again from the start.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--folder")
            return BuildFromFolder(argc, argv);
    bool layout = false;
    std::string source;
    std::string output;
    // Counts the names taken so far: at 0 the next one is SOURCE, at 1 it is OUTPUT, and at 2 any
    // further one is refused.
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Tested before the names and without touching the count, so --layout may stand before,
        // between or after them.
        if (arg == "--layout")
            layout = true;
        else if (positional == 0 && (arg == "-" || arg.rfind("--", 0) != 0)) {
            // Only a leading "--" is refused here, so a first name such as "-x" is taken as
            // SOURCE.
            source = arg;
            ++positional;
        } else if (positional == 1 && (arg == "-" || arg.rfind("-", 0) != 0)) {
            // OUTPUT is held to a stricter rule than SOURCE: a single leading dash is refused too,
            // unless the name is "-" alone. In "a.txt -x" the second argument is therefore
            // reported as an unknown option.
            output = arg;
            ++positional;
        } else
            return DumpText::UsageError(std::cerr, "study-builder", Unreadable(arg));
    }
    // The loop refuses a third name, so this catches only a count of 0 or 1.
    if (positional != 2)
        return DumpText::UsageError(std::cerr, "study-builder", "needs SOURCE and OUTPUT");
    // A folder as SOURCE would read as an empty description (the folder form is --folder).
    for (const std::string& name : {source, output})
        if (name != "-" && DumpText::IsFolder(name))
            return DumpText::UsageError(std::cerr, "study-builder", "'" + name + "' is a folder");
    // The study would replace its own description.
    if (source == "-" ? DumpText::IsSameFile(STDIN_FILENO, output) : DumpText::IsSameFile(source, output))
        return DumpText::UsageError(std::cerr, "study-builder",
                                    source == "-" ? "standard input and OUTPUT are the same file"
                                                  : "SOURCE and OUTPUT are the same file");
    try {
        // The description is read line by line as it is parsed, never whole.
        std::unique_ptr<DumpText::TInputFile> file;
        // file stays null for "-", and the next statement chooses standard input by that. It is
        // declared before the stream made from it and so is destroyed after it.
        if (source != "-")
            file = std::make_unique<DumpText::TInputFile>(source);
        DumpText::TInputStream in(file ? DumpText::TInputStream(*file) : DumpText::TInputStream(StandardInput()));
        const StudyBuilder::TStudyLayout places =
            StudyBuilder::BuildStudy(StudyBuilder::ParseStudySource([&, line = std::uint64_t(0)](std::string& Line) mutable {
                                         // The end of the input is kept in more and handed on only
                                         // after the length check, so a last line is checked as
                                         // well.
                                         const bool more = in.ReadLine(Line, StudyBuilder::MaxLineBytes);
                                         ++line;
                                         // A line of exactly MaxLineBytes passes; only a longer
                                         // one raises, which ends the parse with the input's name
                                         // and the line number.
                                         if (Line.size() > StudyBuilder::MaxLineBytes)
                                             throw DumpText::EReadError(
                                                 (source == "-" ? std::string("standard input") : source) + ": line " +
                                                 std::to_string(line) + " is longer than " +
                                                 std::to_string(StudyBuilder::MaxLineBytes) + " bytes");
                                         return more;
                                     }),
                                     output);
        // The layout is printed after BuildStudy has returned, so a failed build prints only its
        // error.
        if (layout)
            std::cout << StudyBuilder::LayoutText(places);
    } catch (const std::exception& error) {
        // Faults in reading, parsing and writing that derive from std::exception arrive here alike
        // and end with status 1.
        std::cerr << "study-builder: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return DumpText::ToolMain("study-builder", argc, argv, Run);
}
