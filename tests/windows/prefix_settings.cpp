// Prefix settings for a child run: written through the registry (the Wine
// server shares it with every process of the prefix), put back afterwards.
#include "prefix_settings.h"

#include <gtest/gtest.h>

namespace {

// A value as it was before the run: absent, or its type and bytes.
struct SavedValue {
    // Stays false when the key or the value cannot be read; Restore then deletes the value instead
    // of writing one back.
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

SavedValue Save(const PrefixValue& v) {
    SavedValue saved;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, v.key, 0, KEY_READ, &key) != ERROR_SUCCESS) return saved;
    DWORD size = 0;
    // The first query gives only the type and the size, so that the second can fill a buffer of
    // the right length.
    if (RegQueryValueExA(key, v.name, nullptr, &saved.type, nullptr, &size) == ERROR_SUCCESS) {
        saved.bytes.resize(size);
        saved.present =
            RegQueryValueExA(key, v.name, nullptr, &saved.type, saved.bytes.data(), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return saved;
}

void Write(const PrefixValue& v) {
    HKEY key = nullptr;
    // Creates the key when the prefix has none yet. Restore takes out only the value, so a key
    // created here stays behind, empty.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, v.key, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // An empty text selects the number. For a text the length counts the terminating zero, which
    // REG_SZ data includes.
    if (v.text.empty())
        RegSetValueExA(key, v.name, 0, REG_DWORD, (const BYTE*)&v.number, sizeof v.number);
    else
        RegSetValueExA(key, v.name, 0, REG_SZ, (const BYTE*)v.text.c_str(), (DWORD)v.text.size() + 1);
    RegCloseKey(key);
}

void Restore(const PrefixValue& v, const SavedValue& saved) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, v.key, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    if (saved.present)
        RegSetValueExA(key, v.name, 0, saved.type, saved.bytes.data(), (DWORD)saved.bytes.size());
    else
        RegDeleteValueA(key, v.name);
    RegCloseKey(key);
}

}  // namespace

PrefixValue LogPixelsValue(int dpi) {
    return PrefixValue{"Control Panel\\Desktop", "LogPixels", (DWORD)dpi, ""};
}

PrefixValue ArialReplacement(const char* family) {
    return PrefixValue{"Software\\Wine\\Fonts\\Replacements", "Arial", 0, family};
}

namespace {

// Whether this program has the case (a filter naming none passes).
bool HasCase(const std::string& testName) {
    const ::testing::UnitTest* tests = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < tests->total_test_suite_count(); ++i) {
        const ::testing::TestSuite* suite = tests->GetTestSuite(i);
        for (int j = 0; j < suite->total_test_count(); ++j) {
            const ::testing::TestInfo* info = suite->GetTestInfo(j);
            if (testName == std::string(info->test_suite_name()) + "." + info->name()) return true;
        }
    }
    return false;
}

}  // namespace

int RunChildCase(const std::vector<PrefixValue>& values, const std::string& testName) {
    // A filter that matches nothing would let the child exit with 0, so an unknown name is turned
    // into a failure before the registry is touched.
    if (!HasCase(testName)) return 253;
    std::vector<SavedValue> saved;
    // Every old value is read before the first is written, and saved[k] belongs to values[k] in
    // the loop that restores them.
    for (const PrefixValue& v : values) saved.push_back(Save(v));
    for (const PrefixValue& v : values) Write(v);

    char program[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string command =
        std::string("\"") + program + "\" --gtest_also_run_disabled_tests --gtest_filter=" + testName;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    // Stays 255 unless the child ends within 100 seconds and its exit code is read, so a failed
    // start or a timeout is never taken for a pass.
    DWORD code = 255;
    // The child inherits this process's environment, which is how a variable set by the calling
    // test reaches the case.
    if (CreateProcessA(program, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        if (WaitForSingleObject(child.hProcess, 100000) == WAIT_OBJECT_0)
            GetExitCodeProcess(child.hProcess, &code);
        else
            TerminateProcess(child.hProcess, 254);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    for (size_t k = 0; k < values.size(); ++k) Restore(values[k], saved[k]);
    return (int)code;
}
