// The cloud save's folder: what one game puts there another reads back whole, a write never leaves
// half a file, and a name or a file that does not belong there is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/cloud_storage.h"

namespace grim {
namespace {

namespace fs = std::filesystem;

struct temp_dir {
    fs::path path = fs::temp_directory_path() / ("grimholt-cloud-" + std::to_string(::getpid()));
    temp_dir() { fs::remove_all(path); }
    ~temp_dir() { fs::remove_all(path); }
};

struct got {
    std::optional<std::string> bytes;
    std::string problem;
};

got get(cloud_storage& s, std::string_view name) {
    got g;
    s.get(name, [&](std::optional<std::string> b, const std::string& p) {
        g.bytes = std::move(b);
        g.problem = p;
    });
    return g;
}

std::string put(cloud_storage& s, std::string_view name, std::string bytes) {
    std::string problem = "no answer";
    s.put(name, std::move(bytes), [&](bool ok, const std::string& p) { problem = ok ? "" : p; });
    return problem;
}

TEST(cloud_folder, what_one_game_puts_another_reads_back_whole_and_no_part_file_stays) {
    temp_dir dir;
    const fs::path folder = dir.path / "synced" / "grimholt";   // made at the first save
    folder_cloud_storage here(folder.string()), there(folder.string());
    EXPECT_EQ(get(there, "save").problem, "no cloud save in " + folder.string());

    std::string bytes = "first\n";
    bytes += std::string("\0\xff\n", 3);
    ASSERT_EQ(put(here, "save", bytes), "");
    EXPECT_EQ(get(there, "save").bytes, bytes);
    ASSERT_EQ(put(here, "save", "second"), "");
    EXPECT_EQ(get(there, "save").bytes, "second");
    // A part file that a crash left beside it changes nothing; a finished write leaves none.
    std::ofstream(folder / "save.writing-0123456789ab") << "half a sn";
    ASSERT_EQ(put(here, "save", "third"), "");
    EXPECT_EQ(get(there, "save").bytes, "third");
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder)) files += e.path().filename().string().starts_with("save") ? 1 : 0;
    EXPECT_EQ(files, 2);   // the save and the old crash's part
}

TEST(cloud_folder, names_and_files_that_do_not_belong_are_refused) {
    temp_dir dir;
    folder_cloud_storage s(dir.path.string());
    for (const char* name : {"", ".", "..", "../outside", "a/b", "a\\b", "c:save"}) {
        EXPECT_NE(put(s, name, "x"), "") << name;
        EXPECT_FALSE(get(s, name).bytes) << name;
    }
    EXPECT_FALSE(fs::exists(dir.path.parent_path() / "outside"));

    fs::create_directories(dir.path / "folder_save");
    EXPECT_NE(get(s, "folder_save").problem.find("is not a file"), std::string::npos);
    std::ofstream(dir.path / "big", std::ios::binary) << std::string(cloud_file_limit + 1, 'x');
    EXPECT_FALSE(get(s, "big").bytes);
    EXPECT_NE(get(s, "big").problem.find("more than a cloud save can"), std::string::npos);
}

TEST(cloud_folder, a_folder_that_cannot_be_made_is_a_failed_save) {
    temp_dir dir;
    fs::create_directories(dir.path);
    std::ofstream(dir.path / "plain_file") << "x";
    folder_cloud_storage s((dir.path / "plain_file" / "cloud").string());
    EXPECT_NE(put(s, "save", "x").find("cannot create the cloud folder"), std::string::npos);
}

}  // namespace
}  // namespace grim
