// The man page is made from the option table --help prints and the key rows
// the game reads its keys by: every shown option and every key row gets its
// entry, in roff that prints minus signs and never starts a request.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include "app/ManPage.h"
#include "core/KeyBindings.h"

namespace ch {
namespace {

TEST(ManPage, ListsTheTablesOptionsAndEveryKeyRow) {
    CLI::App cli{"test"};
    bool demo = false;
    std::string size, hidden;
    long frames = 0;
    cli.add_flag("--demo", demo, "attract demo");
    cli.add_option("--size", size, "window size, WIDTHxHEIGHT")->option_text("WxH");
    cli.add_option("--frames", frames, ".5 a frame-count")->check(CLI::NonNegativeNumber);
    cli.add_option("--man-page", hidden, "not for players")->group("");

    const std::string page =
        manPage(cli, ".TH T 6 \"\" \"v@VERSION@\"\n@SYNOPSIS@\n.SH OPTIONS\n@OPTIONS@\n.SH KEYS\n@KEYS@\n", "1.2");
    const std::string head =
        ".TH T 6 \"\" \"v1.2\"\n"
        ".B crudehaul\n"
        "[\\fB\\-\\-help\\fR]\n"
        "[\\fB\\-\\-demo\\fR]\n"
        "[\\fB\\-\\-size\\fR \\fIWxH\\fR]\n"
        "[\\fB\\-\\-frames\\fR \\fIINT\\fR]\n"
        ".SH OPTIONS\n"
        ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nPrint this help message and exit.\n"
        ".TP\n\\fB\\-\\-demo\\fR\nAttract demo.\n"
        ".TP\n\\fB\\-\\-size\\fR \\fIWxH\\fR\nWindow size, WIDTHxHEIGHT.\n"
        ".TP\n\\fB\\-\\-frames\\fR \\fIINT\\fR\n\\&.5 a frame\\-count.\n"
        ".SH KEYS\n";
    ASSERT_EQ(page.substr(0, head.size()), head);

    // Each key row, its keys as printed on them (the tilt keys among them).
    std::string keys = page.substr(head.size());
    for (const KeyBinding& k : Keys::all()) {
        std::string entry = ".TP\n";
        for (size_t i = 0; i < k.keys.size(); ++i)
            entry += (i ? ", " : "") + std::string("\\fB") + Keys::label(k.keys[i]) + "\\fR";
        entry += "\n";
        SCOPED_TRACE(k.does);
        ASSERT_EQ(keys.rfind(entry, 0), 0u) << keys;
        keys.erase(0, keys.find('\n', entry.size()) + 1);
    }
    EXPECT_EQ(keys, "");
}

TEST(ManPage, KeysAreNamedAsPrintedOnThem) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"q", "Q"}, {"space", "Space"}, {"escape", "Escape"}, {"f11", "F11"}, {"up", "Up"}};
    for (const auto& [key, label] : cases) EXPECT_EQ(Keys::label(key), label) << key;
}

}  // namespace
}  // namespace ch
