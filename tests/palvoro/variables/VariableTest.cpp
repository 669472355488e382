// What every variable has: its name rule, the creation by kind, the label in the study's
// languages, its location fields, the data block it must have, and its lines in the dump.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "palvoro/variables/VariableDocumentation.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/variables/impl/NumericVarImpl.h"
#include "palvoro/variables/impl/VariableImpl.h"
#include "study-dump/StudyDump.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/variables/VariableTesting.h"

namespace {

using VariableTesting::OneDataset;
using VariableTesting::TStudyFile;

// The rule is tested directly on strings, without a study file. Length, first character and
// remaining characters each have their own message, and the refused names are chosen to break one
// of these at a time.
TEST(VariableTest, TheNameRule)
{
    // The last name has 26 + 6 = 32 characters, exactly the limit; the refused one adds a G and
    // has 33. The underscore is accepted inside a name, as in A_B, but not as its first character.
    for (const char* name : {"Q1", "q.1", "A_B", "X$1.5", "a#@", "abcdefghijklmnopqrstuvwxyzABCDEF"})
        EXPECT_NO_THROW(PalvoroImpl::CheckVarName(name)) << name;
    // Letters here are the ASCII ones only. The names with \xC3 hold UTF-8 letters outside that
    // range, and they are refused with this message or the next, depending on whether such a
    // letter comes first or later.
    const std::string first = "The first character in the name must be one of the following: [a-z,A-Z].";
    const std::string rest = "Characters in the name must be one of the following: [a-z,A-Z,0-9,.,_,#,@,$].";
    // Each refusal names the variable; an empty name has nothing to name.
    const std::pair<const char*, std::string> refused[] = {
        {"", "Name must at least contain one character."},
        {"abcdefghijklmnopqrstuvwxyzABCDEFG",
         "The variable name 'abcdefghijklmnopqrstuvwxyzABCDEFG' is not valid. Length of name exceeds the 32 "
         "characters limit."},
        {"1abc", "The variable name '1abc' is not valid. " + first},
        {"_abc", "The variable name '_abc' is not valid. " + first},
        {"\xC3\xA4", "The variable name '\xC3\xA4' is not valid. " + first},
        {"a b", "The variable name 'a b' is not valid. " + rest},
        {"a-b", "The variable name 'a-b' is not valid. " + rest},
        {"H\xC3\x98YDE", "The variable name 'H\xC3\x98YDE' is not valid. " + rest},
    };
    for (const auto& [name, message] : refused)
        EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { PalvoroImpl::CheckVarName(name); }), message)
            << name;
}

TEST(VariableTest, NamesAsTheRecordHoldsThem)
{
    // A bad name is an error of the variable that has it and not of the whole file: the first
    // variable can be read although the two after it are refused when they are loaded.
    TStudyFile file(OneDataset(0, "var 1 numeric abcdefghijklmnopqrstuvwxyzABCDEF\n"
                                  "var 2 numeric blank\n field 63 u16 0\n"
                                  "var 3 numeric a-b\n"));
    EXPECT_EQ(file.Dataset().GetVarAtIndex(0).GetName(), "abcdefghijklmnopqrstuvwxyzABCDEF");
    EXPECT_EQ(file.LoadError(1), "Name must at least contain one character.");
    EXPECT_EQ(file.LoadError(2), "The variable name 'a-b' is not valid. Characters in the name must be one of the "
                                 "following: [a-z,A-Z,0-9,.,_,#,@,$].");
}

TEST(VariableTest, VariablesAreCreatedByKindOnceAndFoundByIdentifier)
{
    // The identifiers 11 to 15 are kept apart from the indexes 0 to 4, so a lookup that confused
    // the two could not pass by luck.
    TStudyFile file(OneDataset(0, "var 11 numeric n\nvar 12 fixed f\n length 1\nvar 13 dynamic d\n"
                                  "var 14 date t\nvar 15 4 odd\n"));
    Palvoro::TDataset& dataset = file.Dataset();
    PalvoroImpl::TDatasetImpl& impl = *dataset.GetImpl();
    // Opening the dataset creates no variable object; the first request for one does.
    EXPECT_FALSE(impl.IsVarLoaded(0));
    Palvoro::TVariable& n = dataset.GetVarAtIndex(0);
    EXPECT_TRUE(impl.IsVarLoaded(0));
    // Addresses are compared, not contents: a lookup by index and one by identifier must lead to
    // the one object made at the first request, so references handed out earlier stay in step with
    // later ones.
    EXPECT_EQ(&dataset.GetVarAtIndex(0), &n);
    EXPECT_EQ(&dataset.GetVar(11), &n);
    EXPECT_EQ(n.GetType(), Palvoro::TVariable::NUMERIC);
    EXPECT_EQ(dataset.GetVar(12).GetType(), Palvoro::TVariable::FIXED_STRING);
    EXPECT_EQ(dataset.GetVar(13).GetType(), Palvoro::TVariable::DYNAMIC_STRING);
    EXPECT_EQ(dataset.GetVar(14).GetType(), Palvoro::TVariable::DATE);
    // The typed getter gives the same object under its own type and does not create another.
    EXPECT_EQ(&dataset.GetDateVar(14), &dataset.GetVar(14));
    EXPECT_EQ(dataset.GetVar(14).GetIndex(), 3);
    EXPECT_EQ(&dataset.GetVar(14).GetDataset(), &dataset);
    EXPECT_EQ(dataset.GetVar(12).GetMeasureLevel(), 1);
    // The 4 passed to LoadError is the index of the last variable, while the 4 in the message is
    // its kind. The second attempt shows that a failed creation leaves nothing behind that a later
    // request could mistake for a loaded variable.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(file.LoadError(4), "Unsupported var type(4).");
    EXPECT_FALSE(impl.IsVarLoaded(4));

    // Asking for the wrong kind is an error of the caller, hence an internal error and not an
    // invalid file. The message gives the identifier or the index, depending on which way the
    // variable was looked up.
    EXPECT_EQ(Testing::InternalErrorText([&] { dataset.GetNumericVar(14); }),
              "Tried to call GetNumericVar on a non-numeric variable. ID=14.");
    EXPECT_EQ(Testing::InternalErrorText([&] { dataset.GetFixedStringVarAtIndex(0); }),
              "Tried to call GetFixedStringVar on a non-FixedString variable. Index=0.");
    EXPECT_EQ(Testing::InternalErrorText([&] { dataset.GetDynamicStringVar(11); }),
              "Tried to call GetDynamicStringVar on a non-DynamicString variable. ID=11.");
    EXPECT_EQ(Testing::InternalErrorText([&] { dataset.GetDateVarAtIndex(2); }),
              "Tried to call GetDateVar on a non-Date variable. Index=2.");
    // With five variables the last index is 4, so 5 is the first one out of bounds.
    EXPECT_EQ(Testing::InternalErrorText([&] { dataset.GetVarAtIndex(5); }), "Variable index(5) out of bounds.");
}

TEST(VariableTest, LabelsInTheStudysLanguages)
{
    // EN is the default language, NO and DE are added. Only the first variable has a translated
    // label, and only for NO, so DE has to fall back, and the second variable has no label in any
    // language.
    TStudyFile file("section ExtStudyInfo\n"
                    "<ExtStudyInfo><Languages Default=\"EN\"><Lang Code=\"NO\"/><Lang Code=\"DE\"/></Languages>"
                    "</ExtStudyInfo>\nend\n" +
                    OneDataset(0, "var 1 numeric age\n label Age in years\n extvarinfo\n"
                                  "<ExtVarInf><Label Lang=\"NO\">Alder</Label></ExtVarInf>\nend\n"
                                  "var 2 numeric plain\n"));
    // Both references are taken before the language is switched. The same objects must give
    // different labels afterwards, so a label may not be fixed when the variable is loaded.
    Palvoro::TVariable& age = file.Dataset().GetVarAtIndex(0);
    Palvoro::TVariable& plain = file.Dataset().GetVarAtIndex(1);
    EXPECT_EQ(age.GetLabel(), "Age in years");
    EXPECT_EQ(plain.GetLabel(), "");
    file.Study().SetActiveLang("NO");
    EXPECT_EQ(age.GetLabel(), "Alder");
    EXPECT_EQ(plain.GetLabel(), "");
    // Without a label of its own the language falls back to the label block's text.
    file.Study().SetActiveLang("DE");
    EXPECT_EQ(age.GetLabel(), "Age in years");
}

TEST(VariableTest, LocationFieldsAndTheExtendedInformation)
{
    // The four field values differ from one another, so a getter that read its neighbour's field
    // would fail. The second variable sets nothing and shows the defaults.
    TStudyFile file(OneDataset(0, "var 1 numeric a\n field 141 u32 3\n field 145 u32 17\n field 149 u32 4\n"
                                  " field 159 u8 9\n extvarinfo\n"
                                  "<ExtVarInf IsTemporal=\"true\" Rounding=\"0.25\"><ViewParams ValueColWidth=\"50\"/>"
                                  "<Weighting UsedAsWeightCount=\"2\"/></ExtVarInf>\nend\n"
                                  "var 2 numeric b\n"));
    const Palvoro::TNumericVar& a = file.Numeric(0);
    EXPECT_EQ(a.GetRecSegNo(), 3);
    EXPECT_EQ(a.GetStartPos(), 17);
    EXPECT_EQ(a.GetWidth(), 4);
    EXPECT_EQ(a.GetDisplayFormat(), 9);
    EXPECT_TRUE(a.IsTemporal());
    // 0.25 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(a.GetRounding(), 0.25);
    EXPECT_EQ(a.GetValueColWidth(), 50);
    // ViewParams is present but gives only the value column's width; the label column keeps its
    // default of 90.
    EXPECT_EQ(a.GetLabelColWidth(), 90);
    // A UsedAsWeightCount of 2 makes this a weight variable. The second variable has no such entry
    // and is none.
    EXPECT_TRUE(a.IsWeightVariable());
    const Palvoro::TNumericVar& b = file.Numeric(1);
    // Without a field line the location reads as the largest signed 32-bit integer, not as 0.
    EXPECT_EQ(b.GetRecSegNo(), 2147483647);
    EXPECT_FALSE(b.IsWeightVariable());
    EXPECT_TRUE(b.GetWeighting().empty());
    EXPECT_EQ(b.GetCellMarkingDocVar(), 0);
    // Nothing was changed, so the save steps touch no block.
    EXPECT_TRUE(file.Numeric(0).GetImpl()->CreateNewBlocks());
    // The common part and the part for the kind have a save step each, so both are run.
    EXPECT_TRUE(file.Numeric(0).GetKindImpl()->CreateNewBlocks());
}

TEST(VariableTest, DocumentationFromItsBlockOrEmpty)
{
    // Three situations: a valid block, no block at all, and a block whose root element has the
    // wrong name.
    TStudyFile file(OneDataset(0, "var 1 numeric a\n doc\n<VarDoc><Security>closed</Security></VarDoc>\nend\n"
                                  "var 2 numeric b\n"
                                  "var 3 numeric c\n doc\n<NotVarDoc/>\nend\n"));
    const Palvoro::TVariable& a = file.Dataset().GetVarAtIndex(0);
    EXPECT_EQ(a.GetDocumentation().GetSecurity(), "closed");
    // The documentation is made once and kept by the variable, so repeated calls give the same
    // object.
    EXPECT_EQ(&a.GetDocumentation(), &file.Dataset().GetVarAtIndex(0).GetDocumentation());
    // A variable without a block still has a documentation, only an empty one, so callers need no
    // check before using it.
    EXPECT_EQ(file.Dataset().GetVarAtIndex(1).GetDocumentation().GetSecurity(), "");
    const Palvoro::TVariable& c = file.Dataset().GetVarAtIndex(2);
    // The wording is left open here. What matters is that an error is raised and that asking again
    // raises the same one, instead of handing out an empty documentation after the first failure.
    const std::string message = Testing::MessageOf<Palvoro::EInvalidFile>([&] { c.GetDocumentation(); });
    EXPECT_NE(message, "<none>");
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { c.GetDocumentation(); }), message);
    // The documentation of this variable has been read above but not changed, and its save step
    // must still succeed.
    EXPECT_TRUE(file.Dataset().GetVarAtIndex(0).GetImpl()->CreateNewBlocks());
}

TEST(VariableTest, ADamagedExtendedInformationFailsEachTimeItIsAskedFor)
{
    // "4x" starts with a digit on purpose: the whole string must be a number, so it may not be
    // read as 4.
    TStudyFile file(OneDataset(0, "var 1 numeric a\n extvarinfo\n<ExtVarInf><ViewParams ValueColWidth=\"4x\"/>"
                                  "</ExtVarInf>\nend\n"));
    // The variable itself loads without an error. The damage is met when a value of the extended
    // information is asked for.
    const Palvoro::TVariable& a = file.Dataset().GetVarAtIndex(0);
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { a.GetValueColWidth(); }),
                  "The string '4x' could not be converted to a integer.");
}

// One damaged data block: the name shown in a failure's trace, the variable's lines in the study
// text, and the exact error expected. The number of cases is kept in a separate array.
struct TShortBlock {
    const char* Name;
    const char* Var;
    const char* Message;
};

TEST(VariableTest, ADataBlockShorterThanTheCasesIsADamagedFile)
{
    // Bytes needed against bytes given: uint16 takes 4 x 2 = 8 and gets 7; uint4 packs two cases
    // in a byte, so 5 cases take 3 and get 2; strings of length 3 take 2 x 3 = 6 and get 5; the
    // dynamic string takes 4 bytes a case, 8 in all, and gets 7; a date takes 4 and gets 3.
    const TShortBlock cases[] = {
        {"numeric", "var 1 numeric x\n type uint16\n data 01000200030004",
         "The data block of the variable \"x\" holds 7 bytes, less than the 8 bytes of its 4 cases."},
        {"nibbles", "var 1 numeric x\n type uint4\n data 0102",
         "The data block of the variable \"x\" holds 2 bytes, less than the 3 bytes of its 5 cases."},
        {"fixed", "var 1 fixed x\n length 3\n data 6162636465",
         "The data block of the variable \"x\" holds 5 bytes, less than the 6 bytes of its 2 cases."},
        {"dynamic", "var 1 dynamic x\n data 00000000000000",
         "The data block of the variable \"x\" holds 7 bytes, less than the 8 bytes of its 2 cases."},
        {"date", "var 1 date x\n data 0101D1",
         "The data block of the variable \"x\" holds 3 bytes, less than the 4 bytes of its 1 cases."},
        {"none", "var 1 numeric x\n type double", "The variable \"x\" has no data block for its 3 cases."},
    };
    // Runs parallel to the array above, one count for each entry in the same order. The loop is
    // bounded by the other array, so a new entry there needs its count here.
    const int caseCounts[] = {4, 5, 2, 2, 1, 3};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].Name);
        TStudyFile file(OneDataset(caseCounts[k], cases[k].Var));
        // The check belongs to loading the variable: too short a block is reported then, before
        // any value is read.
        EXPECT_EQ(file.LoadError(), cases[k].Message);
    }
    // Exactly the bytes needed are enough, also for an odd number of nibbles.
    TStudyFile exact(OneDataset(5, "var 1 numeric x\n type uint4\n data 010203"));
    // Five cases fill two and a half of the three bytes. The last case is the high half of the
    // byte 03, which is 0; its low half, 3, belongs to no case.
    EXPECT_EQ(exact.Numeric().GetData(4), 0);
    // A column that stores nothing needs no block.
    TStudyFile nodata(OneDataset(3, "var 1 numeric x\n type nodata"));
    // There is no column to read from, so a case yields the system-missing value.
    EXPECT_EQ(nodata.Numeric().GetData(2), Palvoro::GetSysMissing());
}

TEST(VariableTest, ARecordShorterThanTheVariableFieldsIsADamagedFile)
{
    // The study is built by hand because here opening it is what fails. With 0 cases no data block
    // is needed, which leaves the record size as the only thing to object to.
    Testing::TScratchFolder folder;
    StudyBuilder::BuildStudy("dataset 1 cases 0 record-size 150\n var 1 numeric x\nend\n", folder / "s");
    const std::string message =
        Testing::MessageOf<Palvoro::EInvalidFile>([&] { Palvoro::TStudy study(folder / "s", true); });
    // Only the part that carries the offending size is compared; the rest of the wording may
    // change.
    EXPECT_NE(message.find("record size(150)"), std::string::npos) << message;
}

TEST(VariableTest, TheDumpPrintsEachVariableAndGoesOnAfterADamagedOne)
{
    // The damaged variable stands between two good ones, so the dump has to get past it to reach
    // the date.
    TStudyFile file(OneDataset(3, "var 1 numeric x\n label Years\n type uint8\n values 1 . 3\n"
                                  " missing 1 discrete 3\n categories\n"
                                  "<Categories><Category Value=\"1\" Label=\"one\"/></Categories>\nend\n"
                                  "var 2 fixed bad\n field 14 u8 0\n"
                                  "var 3 date d\n values 2004 . 2004-02-29\n"));
    StudyDump::TDumpOptions options;
    // Cases are counted from 0 and both ends of the range are included, so 1-2 prints the second
    // and third case. The assertion stops the test here, as the expected lines depend on this
    // option.
    ASSERT_TRUE(StudyDump::ParseDumpOption("--values", "1-2", options));
    std::ostringstream out;
    EXPECT_EQ(StudyDump::DumpStudy(file.FileName(), options, out), 2);
    const std::string dump = out.str();
    // Each text begins with a line break and so matches only from the start of a line. The one
    // with the error spans several lines to prove the order: it follows the last value of variable
    // 0 at once, and variable 2 comes right after it. The value 3 is printed as stored although it
    // is declared missing.
    for (const char* line :
         {"\nvariable dataset=0 index=0 id=1 kind=numeric name=\"x\" label=\"Years\" rec-seg-no=2147483647 "
          "start-pos=2147483647 width=2147483647 display-format=0\n",
          "\nnumeric dataset=0 index=0 data-type=3 base=0 measure-level=0 min=. max=. decimals=2147483647 "
          "implicit-decimals=0 additivity=1 aggregation-method=0 valid-categories=1\n",
          "\nmissing dataset=0 index=0 n=1 type=discrete value=3\n",
          "\ncategory dataset=0 index=0 position=0 value=\"1\" label=\"one\" parent=\"\"\n",
          "\nvalue dataset=0 index=0 case=1 .\nvalue dataset=0 index=0 case=2 3\n"
          "error Palvoro::EInvalidFile: Fixed String Length(0) out of bounds.\nvariable dataset=0 index=2 ",
          "\ndate dataset=0 index=2 min=. max=.\n",
          "\nvalue dataset=0 index=2 case=1 .\nvalue dataset=0 index=2 case=2 2004-02-29\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n--- in ---\n" << dump;
    // The first case lies outside the chosen range and may not appear for any variable.
    EXPECT_EQ(dump.find("case=0"), std::string::npos);
    // A range that runs backwards and a text that is no number are both refused.
    EXPECT_FALSE(StudyDump::ParseDumpOption("--values", "3-1", options));
    EXPECT_FALSE(StudyDump::ParseDumpOption("--values", "x", options));
}

} // namespace
