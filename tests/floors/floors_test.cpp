// The source tree's floors run one way: a file includes headers of its own folder and of the
// floors below it, never of a floor above, and a core file never includes a widget header of
// a ui/ folder. This test reads every #include line of src/ and names each one that climbs.

#include <gtest/gtest.h>

// standard
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The floors from the ground up. Folders on one floor do not include each other; app and cli
// are the two tops, which nothing includes.
const std::vector<std::vector<std::string>> kFloors = {
    {"base"},                        // Result and Error, bounded reads, atomic saves
    {"lang"},                        // string table and language files
    {"common"},                      // values, tables, XML, paths, settings; ui: the widget kit
    {"platform"},                    // OS services behind small interfaces
    {"settings", "mqtt", "canopen"}, // the subsystems' documents and checks
    {"project"},                     // one project: its folder and its five documents
    {"image"},                       // the compiler of the two device images
    {"archive", "compare"},          // a configuration as one zip file; two of them compared
    {"check"},                       // the project check and the data-array map
    {"broker"},                      // connection test and certificate pre-flight
    {"report"},                      // the commissioning report
    {"update", "virtual_gateway"},   // the update road; the gateway's MQTT side run from images
    {"app", "cli"},                  // the desktop program and the command line
};

std::optional<size_t> floorOf(const std::string &folder)
{
    for (size_t i = 0; i < kFloors.size(); ++i)
        for (const std::string &name : kFloors[i])
            if (name == folder)
                return i;
    return std::nullopt;
}

// "settings/ui/par_gen_dialog.h" -> folder "settings", ui true.
struct Place
{
    std::string folder;
    bool ui = false;
};

Place placeOf(const std::string &relative)
{
    const fs::path path(relative);
    auto part = path.begin();
    Place place;
    place.folder = part->string();
    ++part;
    place.ui = part != path.end() && part->string() == "ui" && std::next(part) != path.end();
    return place;
}

// The name in a line `#include "NAME"`, blanks allowed around the '#'.
std::optional<std::string> quotedInclude(const std::string &line)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return std::nullopt;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return std::nullopt;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"')
        return std::nullopt;
    const size_t end = line.find('"', at + 1);
    if (end == std::string::npos)
        return std::nullopt;
    return line.substr(at + 1, end - at - 1);
}

// Every include of a file under sourceRoot that climbs a floor, enters ui/ from a core file,
// or names a folder that has no floor, as "FILE:LINE: what".
std::vector<std::string> climbingIncludes(const fs::path &sourceRoot)
{
    std::vector<std::string> found;
    std::vector<fs::path> files;
    for (const auto &entry : fs::recursive_directory_iterator(sourceRoot)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path &file : files) {
        const std::string relative = fs::relative(file, sourceRoot).generic_string();
        const Place from = placeOf(relative);
        const std::optional<size_t> fromFloor = floorOf(from.folder);
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::optional<std::string> target = quotedInclude(line);
            if (!target)
                continue;
            const std::string where = relative + ":" + std::to_string(number) + ": ";
            if (target->find('/') == std::string::npos)
                continue; // a file of the same folder, named without its folder
            const Place to = placeOf(*target);
            const std::optional<size_t> toFloor = floorOf(to.folder);
            if (!fromFloor || !toFloor) {
                found.push_back(where + "\"" + *target + "\": folder without a floor");
                continue;
            }
            if (to.folder != from.folder && *toFloor >= *fromFloor)
                found.push_back(where + "\"" + *target + "\" climbs from " + from.folder + " to " +
                                to.folder);
            else if (to.ui && !from.ui)
                found.push_back(where + "\"" + *target + "\" enters ui/ from a core file");
        }
    }
    return found;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::ostringstream text;
    for (const std::string &line : lines)
        text << line << '\n';
    return text.str();
}

} // namespace

// The real tree: every include runs down or stays on its floor, and every folder of src/ has
// a floor, so a new folder cannot slip past the rule.
TEST(Floors, SourceTreeIncludesOnlyItsOwnFloorAndBelow)
{
    const fs::path sourceRoot = fs::path(DIZ_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(sourceRoot / "base")) << "not the source tree: " << sourceRoot;

    for (const auto &entry : fs::directory_iterator(sourceRoot)) {
        if (entry.is_directory()) {
            EXPECT_TRUE(floorOf(entry.path().filename().string()))
                << entry.path().filename() << " has no floor";
        }
    }
    const std::vector<std::string> found = climbingIncludes(sourceRoot);
    EXPECT_TRUE(found.empty()) << joined(found);
}

// A planted tree with one include of each kind that must be refused, beside allowed ones: each
// refused include is named with its file and line, and nothing else is.
TEST(Floors, NamesEachClimbingIncludeWithFileAndLine)
{
    std::string pattern = (fs::temp_directory_path() / "diz-floors-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "no temporary folder";
    const fs::path root = pattern;
    const auto plant = [&](const std::string &relative, const std::string &text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    };
    plant("common/grid_table.cpp", "#include \"common/grid_table.h\"\n"
                                   "#include \"lang/string_table.h\"\n"
                                   "\n"
                                   "#include \"update/update_job.h\"\n");
    plant("settings/par_gen_check.cpp", "#include \"mqtt/mqtt_topic_check.h\"\n"
                                        "#include \"common/ui/common_look.h\"\n");
    plant("settings/ui/par_gen_dialog.cpp", "#include \"common/ui/common_look.h\"\n"
                                            "#include \"settings/par_gen_document.h\"\n"
                                            "#include \"broker/ui/connection_test_window.h\"\n");
    plant("cli/main.cpp", "#include \"app/workspace.h\"\n#include \"update/update_job.h\"\n");
    plant("tools/helper.cpp", "#include \"base/result.h\"\n");

    const std::vector<std::string> found = climbingIncludes(root);
    fs::remove_all(root);

    const std::vector<std::string> expected = {
        "cli/main.cpp:1: \"app/workspace.h\" climbs from cli to app",
        "common/grid_table.cpp:4: \"update/update_job.h\" climbs from common to update",
        "settings/par_gen_check.cpp:1: \"mqtt/mqtt_topic_check.h\" climbs from settings to mqtt",
        "settings/par_gen_check.cpp:2: \"common/ui/common_look.h\" enters ui/ from a core file",
        "settings/ui/par_gen_dialog.cpp:3: \"broker/ui/connection_test_window.h\" climbs from "
        "settings to broker",
        "tools/helper.cpp:1: \"base/result.h\": folder without a floor",
    };
    EXPECT_EQ(found, expected) << joined(found);
}
