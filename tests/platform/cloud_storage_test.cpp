// The cloud save's folder: what one game puts there another reads back whole, a write never leaves
// half a file, and a name or a file that does not belong there is refused.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// What a write cut off an hour ago left is cleared by the next save; a younger part may be another
// machine's write in progress on a synced folder, and another name's parts are not ours.
TEST(cloud_folder, a_save_removes_the_stale_parts_of_cut_off_writes) {
    temp_dir dir;
    fs::create_directories(dir.path);
    folder_cloud_storage s(dir.path.string());
    const auto two_hours_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* part : {"save.writing-old", "save.writing-young", "other.writing-old"})
        std::ofstream(dir.path / part) << "half";
    fs::last_write_time(dir.path / "save.writing-old", two_hours_ago);
    fs::last_write_time(dir.path / "other.writing-old", two_hours_ago);
    ASSERT_EQ(put(s, "save", "whole"), "");
    EXPECT_FALSE(fs::exists(dir.path / "save.writing-old"));
    EXPECT_TRUE(fs::exists(dir.path / "save.writing-young"));
    EXPECT_TRUE(fs::exists(dir.path / "other.writing-old"));
    EXPECT_EQ(get(s, "save").bytes, "whole");
}

// A link in the cloud folder would read or write a file the player did not choose.
TEST(cloud_folder, a_symbolic_link_is_neither_read_nor_written_through) {
    temp_dir dir;
    fs::create_directories(dir.path / "cloud");
    std::ofstream(dir.path / "elsewhere") << "not a save";
    fs::create_symlink(dir.path / "elsewhere", dir.path / "cloud" / "save");
    folder_cloud_storage s((dir.path / "cloud").string());
    const got read = get(s, "save");
    EXPECT_FALSE(read.bytes);
    EXPECT_NE(read.problem.find("is a symbolic link"), std::string::npos) << read.problem;
    EXPECT_NE(put(s, "save", "new").find("is a symbolic link"), std::string::npos);
    std::ifstream in(dir.path / "elsewhere");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a save");
    EXPECT_TRUE(fs::is_symlink(dir.path / "cloud" / "save"));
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
