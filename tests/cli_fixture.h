// A temporary folder in which the command-line program runs, with helpers to
// write its inputs and read what it printed.
#pragma once
#include <gtest/gtest.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image_files.h"

class CliTest : public ::testing::Test {
   protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "lustrata-cli-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir_ = name.data();
    }
    void TearDown() override { EXPECT_EQ(system(("rm -rf '" + dir_ + "'").c_str()), 0); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Runs the program with the arguments; returns its exit status and
    // keeps what it printed on standard error.
    int Run(const std::string& args) {
        // From inside the folder, so that arguments can be plain names.
        std::string command = "cd '" + dir_ + "' && '" + LUSTRATA_CLI + "' " + args + " >'" +
                              Path("stdout.txt") + "' 2>'" + Path("stderr.txt") + "'";
        int status = system(command.c_str());
        stderr_ = ReadText(Path("stderr.txt"));
        stdout_ = ReadText(Path("stdout.txt"));
        unlink(Path("stderr.txt").c_str());
        unlink(Path("stdout.txt").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }

    // A small test picture written through the program's own encoder.
    void WritePicture(const std::string& name, int w, int h, int planes, bool alpha) {
        Picture p;
        p.width = w;
        p.height = h;
        p.planes = planes;
        for (int i = 0; i < w * h * planes; ++i) p.pixels.push_back((uint8_t)(i * 7));
        if (alpha) {
            for (int i = 0; i < w * h; ++i) p.alpha.push_back((uint8_t)(i * 13 + 5));
        }
        std::vector<uint8_t> bytes;
        std::string error;
        ImageWriteOptions png;
        png.format = ImageFormat::Png;
        ASSERT_TRUE(EncodeImage(p, png, &bytes, &error)) << error;
        WriteBytes(Path(name), bytes);
    }

    // Names in the folder, hidden ones included.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        DIR* d = opendir(dir_.c_str());
        while (dirent* e = d ? readdir(d) : nullptr) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        if (d) closedir(d);
        return names;
    }

    std::string dir_;
    std::string stderr_;
    std::string stdout_;
};
