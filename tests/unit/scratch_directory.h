// A fixture that runs a test in an empty directory, with a home and XDG directories of its own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>

// A derived fixture calls this SetUp before its own work and this TearDown after it, since the
// directory and the variables exist only in between.
class ScratchDirectory : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "scratch-XXXXXX";
        // mkdtemp writes the final name into the pattern itself. Symbolic links are resolved so
        // that paths built from `top` equal those the system reports.
        top = std::filesystem::canonical(mkdtemp(pattern.data()));
        for (const std::string variable :
             {"HOME", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            std::filesystem::create_directory(top + "/" + variable);
            set_variable(variable, top + "/" + variable);
        }
        here = top + "/here";
        std::filesystem::create_directory(here);
        std::filesystem::current_path(here);
    }

    void TearDown() override {
        // An empty optional stands for a variable that was not set, which is then removed again.
        for (const auto& [variable, value] : saved_variables_)
            value ? setenv(variable.c_str(), value->c_str(), 1) : unsetenv(variable.c_str());
        // Leaves the directory before it is deleted.
        std::filesystem::current_path("/");
        std::filesystem::remove_all(top);
    }

    void set_variable(const std::string& variable, const std::string& value) {
        const char* before = getenv(variable.c_str());
        // Keeps only the first value seen, so setting a variable twice still restores the
        // original. It is copied before setenv, which may invalidate the pointer.
        saved_variables_.try_emplace(variable,
                                     before ? std::optional<std::string>(before) : std::nullopt);
        setenv(variable.c_str(), value.c_str(), 1);
    }

    static void put(const std::string& path, std::string_view contents = "") {
        // A bare file name has no parent path until it is made absolute.
        std::filesystem::create_directories(std::filesystem::absolute(path).parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }

    static std::string contents_of(const std::string& path) {
        // A file that is empty or cannot be opened gives an empty string.
        return (std::stringstream() << std::ifstream(path, std::ios::binary).rdbuf()).str();
    }

    std::string top;
    std::string here;

private:
    std::map<std::string, std::optional<std::string>> saved_variables_;
};
