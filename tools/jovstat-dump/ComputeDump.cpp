/*
 * Answers a selection condition and a compute definition against one dataset, as text lines. Dump
 * opens the file and sends the output through a line tracker; Run reads both texts first, prints
 * the selection, then adds the definition to the dataset as a variable and prints its value for
 * the chosen cases. Errors leave Run as exceptions, and Dump alone turns them into an error line
 * and an exit status.
 */
#include "jovstat-dump/ComputeDump.h"

#include <memory>

#include "computing/CaseSelect.h"
#include "computing/Computing.h"
#include "computing/Evaluators.h"
#include "core/Exceptions.h"
#include "core/TypeConversion.h"
#include "dump-text/DumpText.h"
#include "jovstat/Dataset.h"

namespace ComputeDump {

// The line forms described here are written out by hand in Run, ValueText and Dump, so a change to
// one has to be made in both places.
const char* const HelpText = R"(
With --select TEXT (a case-selection condition) and/or --compute TEXT [--type N], only:

  open ok
  selection TEXT             the condition as interpreted, written back
  selected CASE ...          the selected cases, 0-based ("selected" alone for none)
  compute TEXT               the definition NAME=EXPRESSION as read, written back
                             (either TEXT quoted as a case's text is when it holds a line
                             break)
  case CASE VALUE            its value for each chosen case (the selected ones, else all):
                             numbers as 15 significant digits, SYSMISS for system-missing;
                             texts in brackets [...], quoted inside them when they hold a
                             line break; dates YYYY-MM-DD in brackets
  error CODE MESSAGE         the text did not read, or the definition cannot be computed
                             over the dataset (it names a variable the file lacks, reads one
                             as a kind it is not, combines values its kind cannot, or its NAME
                             is the file's own variable's), before
                             anything else is printed; or a value could not be computed
                             (ExcInfo code and message, or 0 and a dataset error's message);
                             on standard error; stops there

--type N, right after --compute, is the definition's value type: 0 numeric (default), 1 fixed
string, 2 dynamic string (UTF-8), 3 date. --select and --compute are given once each. A numeric
definition, and every function's argument, reads numeric variables. A text definition joins
quoted texts and fixed-string variables with "+", a dynamic-string one also dynamic-string
variables that stand alone between its "+"; a date definition is one date variable or date
'YYYY-MM-DD'. NAME=VAR alone is a copy of VAR, so its --type is VAR's kind. In --select, a
date variable's values are dates 'YYYY-MM-DD' (or 'YYYY-MM', 'YYYY'), 'LOW'-'HIGH' is a range of
texts or dates, a date and a string variable compare as the date's text, a date and a numeric
variable not at all, and a relation is false when either side has no value. The selection is
written back as it reads again.
)";

namespace {

// Reads one case of the variable Name through the getter of its kind. Type must be the one the
// definition was parsed with, since it alone picks the getter; the variable is not asked for its
// kind.
std::string ValueText(const Jovstat::TDataset& Dataset, const std::string& Name, std::int32_t Type, std::int32_t Case)
{
    switch (Type) {
    case Computing::ValueNumeric: {
        const double value = Dataset.GetNumericVariable(Name).GetValue(Case);
        return Jovstat::IsSysMiss(value) ? "SYSMISS" : TypeConversion::DoubleToString(value);
    }
    case Computing::ValueFixedString:
        return "[" + DumpText::OneLine(Dataset.GetFixedStringVariable(Name).GetValue(Case)) + "]";
    case Computing::ValueDynamicString:
        return "[" + DumpText::OneLine(Dataset.GetDynamicStringVariable(Name).GetValue(Case)) + "]";
    // Every Type but the three above ends here and is read as a date, so a further kind would need
    // a case of its own.
    default: return "[" + Dataset.GetDateVariable(Name).GetValue(Case).ToString() + "]";
    }
}

void Run(Jovstat::TDataset& Dataset, const TComputeOptions& Options, std::ostream& Out)
{
    // Both texts are read and checked against the dataset before anything is printed.
    CaseSelect::CaseSelection selection;
    // Interpret works on the dataset, so the pointer is set before it runs. It is only borrowed:
    // the dataset has to outlive the selection.
    selection.Dataset = &Dataset;
    if (Options.Select) {
        selection.SetText(Options.SelectText);
        selection.Interpret();
    }
    Computing::CreateVar definition;
    if (Options.Compute) {
        // Parsing looks at the text alone; the check against the kinds of the dataset's variables
        // follows. A refusal is a non-empty text and leaves as an ExcInfo with code 2, so Dump
        // prints "error 2" and the text.
        definition = Computing::ParseDefinition(Options.ComputeText, Options.Type);
        // A definition that cannot run would fail at its first case, naming a source line.
        if (const std::string refusal =
                Computing::DefinitionRefusal(definition, Options.Type, Computing::DatasetKinds(Dataset));
            !refusal.empty())
            throw ExcInfo(2, refusal);
    }
    if (Options.Select) {
        // A quoted text of the condition may hold a line break: the line stays one.
        Out << "selection " << DumpText::OneLine(selection.GetExpressionText()) << "\n";
        // The cases are appended to this line as each one is tested, so an error in the middle
        // leaves it open for Dump to end. With no case selected the word stands alone.
        Out << "selected";
        for (std::int32_t c = 0; c < Dataset.GetCaseCount(); ++c)
            if (selection.IsSelected(c))
                Out << " " << c;
        Out << "\n";
    }
    if (!Options.Compute)
        return;
    Out << "compute " << DumpText::OneLine(definition.ToString()) << "\n";
    // From here on the definition is a variable of the dataset, which ValueText finds by
    // definition.MName; the loop below depends on this step.
    Computing::AddComputedVariable(Dataset, definition);
    for (std::int32_t c = 0; c < Dataset.GetCaseCount(); ++c)
        if (!Options.Select || selection.IsSelected(c)) {
            // The value is made before "case" is printed, so a case that cannot be computed leaves
            // no half line behind.
            const std::string value = ValueText(Dataset, definition.MName, Options.Type, c);
            Out << "case " << c << " " << value << "\n";
        }
}

} // namespace

int Dump(const std::string& FileName, const TComputeOptions& Options, std::ostream& Out, std::ostream& Err)
{
    // Declared outside the try block so that the dataset lives on for the second one: a refused
    // open gives status 1, an error after it status 2.
    std::unique_ptr<Jovstat::TDataset> dataset;
    try {
        dataset = std::make_unique<Jovstat::TDataset>(FileName, true);
    } catch (const Exceptions::EException& error) {
        Err << "error 0 " << error.what() << "\n";
        return 1;
    }
    Out << "open ok\n";
    // The tracker sees only what goes through out. The "open ok" line went to Out directly, but it
    // is complete, so the tracker rightly starts outside a line.
    DumpText::TLineTracker lines(Out);
    std::ostream out(&lines);
    // A line the error cut short ("selected 0 3" when a case fails) is ended first, and what
    // was printed is out before the error.
    const auto fail = [&](const std::string& Line) {
        out << (lines.InLine() ? "\n" : "") << std::flush;
        Err << Line;
        return 2;
    };
    try {
        Run(*dataset, Options, out);
    } catch (const ExcInfo& error) {
        // ExcInfo carries a code of its own, which is printed; the dataset's exceptions below are
        // given code 0.
        return fail("error " + std::to_string(error.GetCode()) + " " + error.GetMessage() + "\n");
    } catch (const Exceptions::EException& error) {
        return fail(std::string("error 0 ") + error.what() + "\n");
    }
    return 0;
}

} // namespace ComputeDump
