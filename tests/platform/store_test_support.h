#pragma once
// A scratch folder for store files, removed when the test ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace grim {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class scratch_folder {
public:
    scratch_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "grimholt-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder";
        path_ = pattern;
    }
    ~scratch_folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace grim

#include <vector>

#include "platform/preference_store.h"

namespace grim {

// The shape of the game's full save: 68 keys, 40 integers and 28 strings.
inline const std::vector<std::string>& full_save_int_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int i = 0; i < 40; ++i) k.push_back("SAVE_INT_" + std::to_string(i));
        return k;
    }();
    return keys;
}

inline const std::vector<std::string>& full_save_text_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int i = 0; i < 28; ++i) k.push_back("SAVE_TEXT_" + std::to_string(i));
        return k;
    }();
    return keys;
}

inline std::string generation_text(int generation, std::size_t key) {
    return std::to_string(generation) + ":" + std::to_string(key) + ":1214.1575100";
}

// One full save in which every key carries the generation number.
inline void write_generation(preference_store& store, int generation) {
    store.begin_batch();
    for (const auto& k : full_save_int_keys()) store.set_int(k, generation);
    const auto& texts = full_save_text_keys();
    for (std::size_t i = 0; i < texts.size(); ++i) store.set_string(texts[i], generation_text(generation, i));
    store.commit_batch();
}

// The generation every key of the store carries: 0 for an empty store, -1 for a mix.
inline int stored_generation(const preference_store& store) {
    const auto& ints = full_save_int_keys();
    const auto& texts = full_save_text_keys();
    if (!store.has_key(ints[0])) {
        for (const auto& k : ints)
            if (store.has_key(k)) return -1;
        for (const auto& k : texts)
            if (store.has_key(k)) return -1;
        return 0;
    }
    const int g = store.get_int(ints[0]);
    for (const auto& k : ints)
        if (store.get_int(k) != g) return -1;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (store.get_string(texts[i]) != generation_text(g, i)) return -1;
    return g;
}

}  // namespace grim
