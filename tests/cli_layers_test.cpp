// The command line stays layered: its base (cli_*) uses nothing else of it,
// no command file (*_command, *_commands) is used by another file but
// main.cpp, and no two of its files include each other, directly or round
// a circle. The check reads the sources' own #include lines.
#include <gtest/gtest.h>
#include <dirent.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// File name -> the names of the folder's own files it includes.
using IncludeGraph = std::map<std::string, std::vector<std::string>>;

std::string Stem(const std::string& name) {
    return name.substr(0, name.find_last_of('.'));
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsCommand(const std::string& name) {
    const std::string stem = Stem(name);
    return EndsWith(stem, "_command") || EndsWith(stem, "_commands");
}

bool IsBase(const std::string& name) {
    return name.compare(0, 4, "cli_") == 0;
}

IncludeGraph ReadIncludes(const std::string& folder) {
    IncludeGraph graph;
    std::set<std::string> names;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = d != nullptr ? readdir(d) : nullptr) {
        const std::string name = e->d_name;
        if (EndsWith(name, ".cpp") || EndsWith(name, ".h")) names.insert(name);
    }
    if (d != nullptr) closedir(d);
    for (const std::string& name : names) {
        std::ifstream in(folder + "/" + name);
        std::string line;
        std::vector<std::string>& includes = graph[name];
        while (std::getline(in, line)) {
            if (line.compare(0, 10, "#include \"") != 0) continue;
            const std::string target = line.substr(10, line.find('"', 10) - 10);
            if (names.count(target) != 0) includes.push_back(target);
        }
    }
    return graph;
}

// Follows the files' units (a header and its source are one) and reports
// the first unit found again on the path that leads to it.
bool FindCircle(const std::map<std::string, std::set<std::string>>& uses, const std::string& unit,
                std::vector<std::string>* path, std::set<std::string>* done, std::string* circle) {
    for (size_t i = 0; i < path->size(); ++i) {
        if ((*path)[i] != unit) continue;
        for (size_t k = i; k < path->size(); ++k) *circle += (*path)[k] + " -> ";
        *circle += unit;
        return true;
    }
    if (done->count(unit) != 0) return false;
    path->push_back(unit);
    auto found = uses.find(unit);
    if (found != uses.end()) {
        for (const std::string& next : found->second) {
            if (FindCircle(uses, next, path, done, circle)) return true;
        }
    }
    path->pop_back();
    done->insert(unit);
    return false;
}

// Every broken rule, one line each.
std::vector<std::string> LayerFaults(const IncludeGraph& graph) {
    std::vector<std::string> faults;
    std::map<std::string, std::set<std::string>> uses;
    for (const auto& file : graph) {
        for (const std::string& target : file.second) {
            const bool own = Stem(target) == Stem(file.first);
            if (IsBase(file.first) && !IsBase(target))
                faults.push_back(file.first + " is in the base but includes " + target);
            if (IsCommand(target) && !own && file.first != "main.cpp")
                faults.push_back(file.first + " includes the command file " + target);
            if (!own) uses[Stem(file.first)].insert(Stem(target));
        }
    }
    std::set<std::string> done;
    for (const auto& unit : uses) {
        std::vector<std::string> path;
        std::string circle;
        if (FindCircle(uses, unit.first, &path, &done, &circle)) {
            faults.push_back("files include each other: " + circle);
            break;
        }
    }
    return faults;
}

TEST(CliLayers, TheCommandLineIsLayered) {
    const IncludeGraph graph = ReadIncludes(std::string(LUSTRATA_SOURCE_DIR) + "/tools/lustrata");
    ASSERT_GT(graph.size(), 10u);
    ASSERT_TRUE(graph.count("main.cpp") != 0);
    std::string all;
    for (const std::string& fault : LayerFaults(graph)) all += fault + "\n";
    EXPECT_EQ(all, "");
}

// The check itself catches each kind of fault planted in a small graph.
TEST(CliLayers, PlantedFaultsAreFound) {
    const IncludeGraph sound = {
        {"main.cpp", {"render_command.h", "cli_errors.h"}},
        {"render_command.cpp", {"render_command.h", "render_file.h", "cli_errors.h"}},
        {"render_file.cpp", {"render_file.h", "cli_paths.h"}},
        {"cli_paths.cpp", {"cli_paths.h", "cli_errors.h"}},
    };
    EXPECT_TRUE(LayerFaults(sound).empty());
    struct Case {
        const char* file;
        const char* include;
        const char* fault;
    };
    const Case cases[] = {
        {"cli_errors.cpp", "render_file.h", "is in the base but includes render_file.h"},
        {"render_file.cpp", "preset_commands.h", "includes the command file preset_commands.h"},
        {"render_file.cpp", "render_command.h", "files include each other"},
        {"cli_errors.cpp", "cli_paths.h", "files include each other"},
    };
    for (const Case& c : cases) {
        IncludeGraph planted = sound;
        planted[c.file].push_back(c.include);
        std::string all;
        for (const std::string& fault : LayerFaults(planted)) all += fault + "\n";
        EXPECT_NE(all.find(c.fault), std::string::npos) << c.file << " -> " << c.include << ":\n" << all;
    }
}

}  // namespace
