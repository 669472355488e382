#pragma once
// The study of the compute and case-selection tool tests, as the study builder's description:
// five cases over numbers with a missing one, a labelled variable with two missing answers,
// fixed strings in the study's code page (Windows-1252), dynamic strings, dates and numbers with
// decimals.
namespace Testing {

inline constexpr const char* ComputeAndSelectStudy =
    "dataset 1 cases 5\n"
    "var 1 numeric ID\n values 1 2 3 4 5\n"
    "var 2 numeric Q\n label Question\n values 8 9 -9 -8 3\n missing 1 discrete -9\n missing 2 discrete -8\n"
    " categories\n<Categories><Category Value=\"-9\" Label=\"Refused\"/>"
    "<Category Value=\"-8\" Label=\"Don't know\"/></Categories>\nend\n"
    "var 3 numeric A\n values 1 2 3 4 5\n"
    "var 4 numeric B\n values 1 5 . 4 9\n"
    "var 5 fixed S\n length 6\n values abc xyz \"\xC6\xF8\xE5\" \"\" \xE6\n"
    "var 6 dynamic D\n values \"bl\xC3\xA5" "b\xC3\xA6r\" x \"\xC3\x86\xC3\xB8\xC3\xA5\" \"\" y\n"
    "var 7 date DT\n values 2020-01-15 2021-02-01 . 2020-01-15 2019-12-31\n"
    "var 8 numeric R\n values 0.5 0.00001 -2.25 . 3.5\n"
    "end\n";

} // namespace Testing
