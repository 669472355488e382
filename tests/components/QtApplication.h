#pragma once
// One QApplication for the whole test program (widgets need it before any is made), on the
// platform that QT_QPA_PLATFORM names: offscreen in CTest, xcb for the picture tests.
#include <QApplication>
#include <QGuiApplication>

#include <clocale>

#include <gtest/gtest.h>

namespace Testing {

class TQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_components";
        static char* argv[] = {name, nullptr};
        MApp = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
    }
    void TearDown() override
    {
        delete MApp;
        MApp = nullptr;
    }

private:
    QApplication* MApp = nullptr;
};

inline bool OnRealScreen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace Testing
