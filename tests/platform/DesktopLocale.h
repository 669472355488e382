#pragma once
// The locale state the browser runs under on a desktop: Qt's setlocale(LC_ALL, "") from the
// environment, then LC_NUMERIC back to "C". The tools never call setlocale, so without this their
// code runs in the "C" locale and a rule that follows LC_CTYPE goes unseen.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace Testing {

class TDesktopLocale {
public:
    // Language as LANG would name it, e.g. "tr_TR.UTF-8".
    explicit TDesktopLocale(const std::string& Language)
    {
        MPrevious = std::setlocale(LC_ALL, nullptr);
        const char* all = std::getenv("LC_ALL");
        if (all != nullptr)
            MPreviousAll = all;
        // LC_ALL outranks every other setting, so it alone decides what "" means here.
        setenv("LC_ALL", Language.c_str(), 1);
        MSet = std::setlocale(LC_ALL, "") != nullptr;
        if (MPreviousAll)
            setenv("LC_ALL", MPreviousAll->c_str(), 1);
        else
            unsetenv("LC_ALL");
        std::setlocale(LC_NUMERIC, "C");
    }
    ~TDesktopLocale() { std::setlocale(LC_ALL, MPrevious.c_str()); }
    TDesktopLocale(const TDesktopLocale&) = delete;
    TDesktopLocale& operator=(const TDesktopLocale&) = delete;

    // False when the system lacks the locale (setlocale left the state as it was).
    bool IsSet() const { return MSet; }

private:
    std::string MPrevious;
    std::optional<std::string> MPreviousAll;
    bool MSet = false;
};

// Tests that run under the browser's state on a Turkish desktop, where the C library's case
// functions do not pair "I" with "i".
class TurkishDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!MLocale.IsSet())
            GTEST_SKIP() << "the locale tr_TR.UTF-8 is not installed (scripts/install-deps generates it)";
    }

private:
    TDesktopLocale MLocale{"tr_TR.UTF-8"};
};

} // namespace Testing
