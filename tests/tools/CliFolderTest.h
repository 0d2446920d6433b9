// Tests of tonivex-cli on a demo working folder made once per test suite:
// the command run with arguments, its standard error kept, paths quoted for
// the shell.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/Portable.h"
#include "tests/TestFiles.h"

namespace tvx::test {

class CliFolderTest : public ::testing::Test {
protected:
    // The suite's folder (`name` tells it apart) with the demo working
    // folder in demo/.
    static void MakeDemoFolder(const std::string& name)
    {
        dir = new std::filesystem::path(MakeTempFolder(name));
        ASSERT_EQ(0, Run("demo-data " + At("demo")));
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(*dir);
        delete dir;
        dir = nullptr;
    }
    // tonivex-cli with `arguments`: its exit status, standard error in err.txt.
    static int Run(const std::string& arguments)
    {
        return RunCommand(std::string(TONIVEX_CLI) + " " + arguments + " 2>'" + (*dir / "err.txt").string() + "'");
    }
    static std::string Error() { return StreamText(FileText(*dir / "err.txt")); }
    static std::string Demo(const std::string& name) { return "'" + (*dir / "demo" / name).string() + "'"; }
    static std::string At(const std::string& name) { return "'" + (*dir / name).string() + "'"; }

    static inline std::filesystem::path* dir = nullptr;
};

}  // namespace tvx::test
