/*
 * Checks that creating an exception stores a record of it, completed with the name of the most
 * derived class, which GetLastExceptionInfo returns, and that creation and unwinding leave lines
 * in the trace. The record and the trace are shared state, so a test sees what the latest
 * exception left there.
 */
#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/Tracker.h"

namespace XML {
PALVORO_DECLARE_EXCEPTION(EDocumentError);
}

using Exceptions::EException;
using Exceptions::GetLastExceptionInfo;
using Exceptions::TExceptionInfo;

TEST(Exceptions, LastRecordGetsMostDerivedName)
{
    TExceptionInfo info("x", "TSome::InvalidOp", "Some.cpp", 12, "Jan  1 2026", "12:00:00");
    XML::EDocumentError error(info);
    EXPECT_EQ(GetLastExceptionInfo().GetMessage(), "x");
    EXPECT_EQ(GetLastExceptionInfo().GetExceptionName(), "XML::EDocumentError");
    EXPECT_EQ(GetLastExceptionInfo().GetFunction(), "TSome::InvalidOp");
    EXPECT_STREQ(error.what(), "x");
    // The name goes into the stored record only; the info passed in stays without one.
    EXPECT_EQ(info.GetExceptionName(), "");
}

TEST(Exceptions, PlainExceptionNamesBase)
{
    EException error(TExceptionInfo("y", "f", "f.cpp", 1, "", ""));
    EXPECT_EQ(GetLastExceptionInfo().GetExceptionName(), "Exceptions::EException");
}

TEST(Exceptions, WhatAnswersFromLatestRecord)
{
    EException a(TExceptionInfo("first", "f", "f.cpp", 1, "", ""));
    EException b(TExceptionInfo("second", "f", "f.cpp", 1, "", ""));
    // what() reads the shared record, not a text of its own: once b exists, a answers with the
    // second message too. Read the text before another exception is created.
    EXPECT_STREQ(a.what(), "second");
}

TEST(Exceptions, InfoMacroRecordsBaseNameAndStamp)
{
    TExceptionInfo info = PALVORO_EXCEPTION_INFO("m", "TThing::InvalidOp");
    EXPECT_EQ(info.GetFile(), "ExceptionsTest.cpp");
    EXPECT_GT(info.GetLine(), 0);
    EXPECT_FALSE(info.GetCompileDate().empty());
    EXPECT_FALSE(info.GetCompileTime().empty());
}

TEST(Exceptions, ErrorCodeTexts)
{
    EXPECT_EQ(Exceptions::GetErrorCodeText(4), "Undefined Error number: 4");
    EXPECT_EQ(Exceptions::GetErrorCodeText(-7), "Undefined Error number: -7");
    EXPECT_EQ(Exceptions::GetErrorCodeText(102), "Table limit eceeded");
    EXPECT_EQ(Exceptions::GetErrorCodeText(51), "Unable to parse XML");
}

TEST(Exceptions, RaiseWritesTraceLines)
{
    Tracker::ClearTrace();
    try {
        // Unwinding destroys scope before the catch block is entered, which writes the uncaught
        // line and then the exit line.
        Tracker::TTracker scope("Outer", "o.cpp", 3);
        throw EException(TExceptionInfo("boom", "f", "f.cpp", 1, "", ""));
    } catch (const EException&) {
    }
    const std::string trace = Tracker::GetTraceText();
    const auto info = trace.find("TExceptionInfoImpl::TExceptionInfoImpl(");
    const auto exc = trace.find("EException::EException(");
    ASSERT_NE(info, std::string::npos);
    ASSERT_NE(exc, std::string::npos);
    // The info is built as an argument of the exception, so its line has to come first.
    EXPECT_LT(info, exc);
    EXPECT_NE(trace.find(") boom\n"), std::string::npos);
    EXPECT_NE(trace.find("  *** Uncaught exception ***\nExit Outer\n"), std::string::npos);
}
