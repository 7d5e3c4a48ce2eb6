// Every test runs with its own configuration and cache folders, so the suite
// never reads or writes the user's remembered paths or cached settings.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class PrivateFolders : public ::testing::Environment {
   public:
    void SetUp() override {
        char pattern[] = "/tmp/lustrata_tests_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        root_ = pattern;
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
    }
    void TearDown() override {
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }

   private:
    std::string root_;
};

const ::testing::Environment* const kPrivateFolders = ::testing::AddGlobalTestEnvironment(new PrivateFolders);

}  // namespace
