/*
 * Writes two keys through Registry, then has a Python script in the same temporary folder parse
 * the file and check it with assertions. The registry object is gone before the script starts, so
 * the script sees only what reached the disk. Its output and exit status come back through a pipe,
 * and both must match.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/Registry.h"
#include "tests/core/RunTool.h"
#include "tests/platform/TempFolder.h"

// Python's INI reader sees every key as a section and every value with its type tag.
TEST(RegistryInterop, PythonConfigParserReadsTheFile)
{
    Testing::TTempFolder folder;
    const std::string file = folder.Path() + "/Registry.ini";
    {
        platform::Registry registry(file);
        ASSERT_TRUE(registry.OpenKey("Software\\Palvoro\\Ombrix\\MainForm\\MainForm at 1280x1024", true));
        registry.WriteInteger("Left", -3);
        // Equals sign and colon would end the name for an INI reader, and the trailing space would
        // be stripped, so the script gets these back only by unquoting.
        registry.WriteString("Odd: name = x", "50% [of] ;all; ");
        ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro\\Ombrix", false));
        registry.WriteString("Language", "EN");
    }
    const std::string script = folder.Path() + "/check.py";
    {
        std::ofstream out(script);
        // Setting optionxform to str keeps the case of the names, which the parser would otherwise
        // lower.
        out << "import configparser, sys, urllib.parse\n"
               "c = configparser.RawConfigParser(strict=True, interpolation=None)\n"
               "c.optionxform = str\n"
               "c.read(sys.argv[1], encoding='utf-8')\n"
               "f = c['Software\\\\Palvoro\\\\Ombrix\\\\MainForm\\\\MainForm at 1280x1024']\n"
               "assert f['Left'] == 'dword:-3', f['Left']\n"
               "names = {urllib.parse.unquote(k): urllib.parse.unquote(v) for k, v in f.items()}\n"
               "assert names['Odd: name = x'] == 'sz:50% [of] ;all; ', names\n"
               "assert c['Software\\\\Palvoro\\\\Ombrix']['Language'] == 'sz:EN'\n"
               "print('ok')\n";
    }
    // Standard error joins the output, so a failed assertion in the script shows up in the test's
    // message.
    const std::string command = "/usr/bin/python3 " + script + " " + file + " 2>&1";
    FILE* pipe = popen(Testing::ReaderCommandLine(command).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output, "ok\n");
}
