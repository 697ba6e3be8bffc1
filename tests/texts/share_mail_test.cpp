// Sharing and the support e-mail: the clipboard's text and note in each language, and the
// mailto: address whose fields stay whole whatever the device reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/preference_store.h"
#include "tests/texts/text_test_support.h"
#include "texts/option_script.h"
#include "texts/support_mail.h"

namespace grim {
namespace {

using testing::text_game;

// Undoes percent_encode, for reading a field back out of an address.
std::string percent_decode(std::string_view s) {
    // Works byte by byte, so a letter of several bytes comes back whole: "%C3%A9" gives the two
    // bytes of "é". A '+' stays a '+' and is not turned into a blank.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the text: in "%3A" the last index is 2 and the size 3, so it
        // is decoded. A '%' with fewer than two characters after it is copied as it stands. Two
        // characters that do not start a hex number make std::stoi throw, which fails the test.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A note object for the share, as the options screen will hold it.
game_object& add_share_note(text_game& g, option_script& options) {
    game_object& note = g.eng().active_scene()->create_object("share_note");
    options.share_note_text = &note.add_component<ui_text>();
    // The note starts hidden, so finding it active later shows that the share itself raised it.
    note.set_active(false);
    return note;
}

TEST(support_mail, the_body_holds_the_four_device_lines_then_the_separator_and_the_question) {
    const device_report d{"0.1.0", "desktop x86_64", "Linux 6.1"};
    EXPECT_EQ(support_mail_body("20261227", d),
              "ID:20261227\nVersion:0.1.0\nModel:desktop x86_64\nLinux 6.1\n"
              "------------------------------\nPlease tell us how can we help you:\n");
    // The '@' of the address stays bare, while colons, blanks and line breaks in the body become
    // %3A, %20 and %0A. Dots and dashes need no escape.
    EXPECT_EQ(support_mail_url("support@grimholt.example", "7", d),
              "mailto:support@grimholt.example?subject=Contact%20us&body="
              "ID%3A7%0AVersion%3A0.1.0%0AModel%3Adesktop%20x86_64%0ALinux%206.1%0A"
              "------------------------------%0APlease%20tell%20us%20how%20can%20we%20help%20you%3A%0A");
}

TEST(support_mail, device_texts_with_url_signs_cannot_add_or_end_a_field) {
    // Each device text carries signs that mean something in an address: '&' and '=' could start a
    // new field, '#' a fragment, '%' a false escape. The "é" checks bytes beyond ASCII.
    const device_report d{"1.0&cc=x@evil.example", "Model #5 100%", "OS+2=3 ?é"};
    const std::string url = support_mail_url("help+me@grimholt.example", "42", d);
    // The address keeps exactly its own '?' and '&' and no fragment sign.
    EXPECT_EQ(std::count(url.begin(), url.end(), '?'), 1);
    EXPECT_EQ(std::count(url.begin(), url.end(), '&'), 1);
    EXPECT_EQ(url.find('#'), std::string::npos);
    EXPECT_EQ(url.find('+'), std::string::npos);
    // The '=' is the ninth character of "?subject=", hence the 8, and the sixth of "&body=", hence
    // the 5. The first and last '=' of the whole address must be these two, so none from the
    // device texts stands before or after them.
    EXPECT_EQ(url.find('='), url.find("?subject=") + 8);
    EXPECT_EQ(url.rfind('='), url.find("&body=") + 5);
    EXPECT_EQ(url.substr(0, url.find('?')), "mailto:help%2Bme@grimholt.example");
    EXPECT_NE(url.find("Version%3A1.0%26cc%3Dx%40evil.example%0AModel%3AModel%20%235%20100%25%0AOS%2B2%3D3%20%3F%C3%A9"),
              std::string::npos);
    // Read back, the body is the one composed.
    EXPECT_EQ(percent_decode(url.substr(url.find("&body=") + 6)), support_mail_body("42", d));
}

TEST(support_mail, the_button_opens_the_address_built_from_the_scene_settings_and_the_device) {
    text_game g;
    g.start_play();
    auto& options = g.get<option_script>("option_manager");
    options.SendEmail();
    ASSERT_EQ(g.eng().opened_urls().size(), 1u);
    EXPECT_EQ(g.eng().opened_urls()[0], support_mail_url(options.support_address, options.user_id, g.eng().device()));
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the user id after "ID%3A" open.
    EXPECT_EQ(g.eng().opened_urls()[0].rfind("mailto:support@grimholt.example?subject=Contact%20us&body=ID%3A", 0), 0u);
    EXPECT_FALSE(g.eng().device().app_version.empty());
    EXPECT_FALSE(g.eng().device().os.empty());
}

TEST(share, the_clipboard_gets_the_name_in_korean_only_for_korea_and_the_note_shows_a_moment) {
    const struct {
        const char* language;
        const char* name;
        const char* note;
    } cases[] = {
        {"KOREA", "그림홀트", "공유 링크를 클립보드에 복사했습니다"},
        {"ENGLISH", "Grimholt", "Share link copied to the clipboard"},
        {"JAPAN", "Grimholt", "共有リンクをクリップボードにコピーしました"},
        {"CHINA", "Grimholt", "分享链接已复制到剪贴板"},
        {"TAIWAN", "Grimholt", "分享連結已複製到剪貼簿"},
        {"RUSIA", "Grimholt", "Ссылка скопирована в буфер обмена"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // A new game for each language gives an empty clipboard, which the check before the frame
        // relies on.
        text_game g;
        // The language is stored before the scene starts, so the case covers reading the saved
        // setting as well as choosing the text.
        g.store().set_string("LANGUAGE_STRING", c.language);
        g.start_play();
        auto& options = g.get<option_script>("option_manager");
        game_object& note = add_share_note(g, options);

        options.share_btn_click();
        EXPECT_TRUE(g.eng().clipboard().empty());   // it waits for the end of the frame
        g.host->frame();
        EXPECT_EQ(g.eng().clipboard(), std::string(c.name) + "\n" + options.store_page);
        EXPECT_TRUE(note.active_self());
        EXPECT_EQ(options.share_note_text->text, c.note);
        // With the frame above this makes 123 frames since the click, by which time the note must
        // be hidden again.
        for (int i = 0; i < 60 * 2 + 2; ++i) g.host->frame();
        EXPECT_FALSE(note.active_self());
    }
}

TEST(share, a_second_share_keeps_the_note_up_for_its_own_moment) {
    text_game g;
    g.start_play();
    auto& options = g.get<option_script>("option_manager");
    game_object& note = add_share_note(g, options);
    options.share_btn_click();
    // After 90 frames the first note is still within its time. At the check below 180 have passed
    // since the first click but only 90 since the second, so a hide left over from the first share
    // would already have taken the note down.
    for (int i = 0; i < 90; ++i) g.host->frame();
    options.share_btn_click();
    for (int i = 0; i < 90; ++i) g.host->frame();
    EXPECT_TRUE(note.active_self());
    // Both shares copy the same text, so only the count of changes can show that the second one
    // reached the clipboard.
    EXPECT_EQ(g.eng().clipboard_changes(), 2u);
    // This brings the second share to 130 frames, past the 123 that suffice for a single one.
    for (int i = 0; i < 40; ++i) g.host->frame();
    EXPECT_FALSE(note.active_self());
}

}  // namespace
}  // namespace grim
