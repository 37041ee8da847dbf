// kat: the console tool for meteor astronomers. This file only reads the
// command line and hands over to the dialogue of the library.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catalogue.h"
#include "command_line.h"
#include "console.h"
#include "files.h"
#include "kat.h"
#include "sjis.h"

namespace {

// The usage text (UTF-8 here; shown in the console's encoding like every
// other text of the program).
const char* const kUsage =
    "usage: kat [--console-encoding=sjis|utf-8] [--lang ja|en] [--jobs N] [FILE...]\n"
    "       kat -h | --help\n"
    "       kat --version\n"
    "\n"
    "Without FILE, kat asks for a file name (0: manual data entry, ?: help).\n"
    "With FILE..., each file is processed as if its name had been typed at the\n"
    "prompt. The first line of a file selects the mode:\n"
    "  TKA  orbit -> radiant, velocity and date        (result: NAME.tka)\n"
    "  LB   orbit table -> perihelion longitude/latitude (result: NAME.lb)\n"
    "  else radiant and velocity -> orbit              (result: NAME.kat)\n"
    "Exit status: 0 all files processed, 1 a file could not be processed,\n"
    "2 usage error.\n"
    "--jobs N: data lines computed by N threads (default: the number of cores;\n"
    "1: one line after the other); the results are the same in every case.\n"
    "--lang ja|en: the language of the messages; by default LANGUAGE, LC_ALL,\n"
    "LC_MESSAGES, LANG choose it (Japanese for a Japanese, C or unset locale).\n"
    "Japanese text garbled? Give the terminal's encoding: --console-encoding=utf-8\n"
    "(or --console-encoding=sjis).\n"
    "\n"
    "使い方: kat [--console-encoding=sjis|utf-8] [--lang ja|en] [--jobs N] [ファイル...]\n"
    "ファイルを指定しないと、ファイル名を質問します（0:データ手入力  ?:説明）。\n"
    "ファイルを指定すると、それぞれを質問に答えた場合と同じに処理します。\n"
    "ファイルの１行目が TKA なら軌道→輻射点（.tka）、LB なら近日点黄経・黄緯\n"
    "（.lb）、それ以外は輻射点,速度→軌道（.kat）を計算します。\n"
    "--jobs N: N 個のスレッドで計算します（省略時はコア数、1 は 1 行ずつ）。結果は同じです。\n"
    "--lang ja|en: メッセージの言語（省略時は LANGUAGE, LC_ALL, LC_MESSAGES, LANG で決まります）。\n"
    "終了ステータス: 0 全て処理、1 処理できないファイルがあった、2 使い方の誤り。\n"
    "日本語が文字化けするときは、端末の文字コードを指定してください:\n"
    "--console-encoding=utf-8（または --console-encoding=sjis）。\n";

// What the command line asks for.
struct CommandLine {
    kat::ConsoleEncoding encoding = kat::ConsoleEncoding::Auto;
    std::optional<kat::Language> language;  // --lang; the environment's when absent
    std::vector<std::string> files;
    kat::PassOptions pass;  // jobs: the number of cores unless --jobs names it
    bool help = false;
    bool version = false;
    std::string error;  // the first usage error (typed bytes included); empty when none
    bool show_usage = false;  // the usage text follows the error
};

/* parse: the whole command line, before anything is shown, so that "-h"
   is written in the encoding a later --console-encoding names.
   Given:     the arguments after the program name
   Returned:  the request; a usage error is the first one found
   Notes:     --console-encoding takes its value after "=" or as the next
              argument, in any case; "--" ends the options; --version takes no
              FILE. */
CommandLine parse(const std::vector<std::string>& args) {
    CommandLine c;
    auto usage_error = [&](std::string text, bool with_usage) {
        if (!c.error.empty()) return;
        c.error = std::move(text);
        c.show_usage = with_usage;
    };
    c.pass.jobs = std::max(1u, std::thread::hardware_concurrency());
    bool options_done = false;
    const std::size_t argc = args.size();
    for (std::size_t i = 0; i < argc; ++i) {
        std::string_view a = args[i];
        if (options_done || a.size() < 2 || a[0] != '-') {
            c.files.emplace_back(a);
        } else if (a == "--") {
            options_done = true;
        } else if (a == "-h" || a == "--help") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (a == "--console-encoding" || a.starts_with("--console-encoding=")) {
            std::string_view v;
            if (a.size() > 18) {
                v = a.substr(19);
            } else if (i + 1 < argc) {
                v = args[++i];
            } else {
                usage_error("kat: --console-encoding needs a value (sjis or utf-8)\n", false);
                continue;
            }
            if (std::optional<kat::ConsoleEncoding> e = kat::console_encoding_named(v)) {
                c.encoding = *e;
            } else {
                usage_error("kat: unknown console encoding '" + std::string(v) + "' (use sjis or utf-8)\n", false);
            }
        } else if (a == "--lang" || a.starts_with("--lang=")) {
            std::string_view v;
            if (a.size() > 6) {
                v = a.substr(7);
            } else if (i + 1 < argc) {
                v = args[++i];
            } else {
                usage_error("kat: --lang needs a value (ja or en)\n", false);
                continue;
            }
            if (std::optional<kat::Language> l = kat::language_named(v)) {
                c.language = *l;
            } else {
                usage_error("kat: unknown language '" + std::string(v) + "' (use ja or en)\n", false);
            }
        } else if (a == "--jobs" || a.starts_with("--jobs=")) {
            std::string_view v;
            if (a.size() > 6) {
                v = a.substr(7);
            } else if (i + 1 < argc) {
                v = args[++i];
            } else {
                usage_error("kat: --jobs needs a number of threads (1 to 256)\n", false);
                continue;
            }
            // A whole number from 1 to 256, digits only.
            unsigned n = 0;
            const bool digits = !v.empty() && v.size() <= 3 &&
                                std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
            if (digits) n = static_cast<unsigned>(std::stoul(std::string(v)));
            if (n < 1 || n > 256) {
                usage_error("kat: --jobs takes a number of threads from 1 to 256, not '" + std::string(v) + "'\n", false);
            } else {
                c.pass.jobs = n;
            }
        } else {
            usage_error("kat: unknown option '" + std::string(a) + "'\n\n", true);
        }
    }
    if (c.version && !c.help && !c.files.empty())
        usage_error("kat: --version takes no file name ('" + c.files.front() + "')\n", false);
    return c;
}

/* run: the command line (the arguments after the program name), then the
   passes over the named files or the dialogue. Exit status 0 when everything
   was done, 1 when a file could not be processed or text for the console was
   lost, 2 for a usage error. */
int run(const std::vector<std::string>& args) {
    const CommandLine cl = parse(args);
    kat::set_language(cl.language.value_or(
        kat::language_from_environment([](const char* name) -> const char* { return std::getenv(name); })));
    int status = 0;
    std::unique_ptr<kat::Console> console;
    try {
        console = kat::make_system_console(cl.encoding);
        const std::string usage = kat::sjis::from_utf8(kUsage);
        if (!cl.error.empty()) {
            console->error(console->typed_to_sjis(cl.error));
            if (cl.show_usage) console->error(usage);
            status = 2;
        } else if (cl.help) {
            console->write(usage);
        } else if (cl.version) {
            console->write(std::string("kat ") + KAT_VERSION + "\n");
        } else {
            auto fs = kat::make_system_files();
            const kat::RunStatus s = cl.files.empty() ? kat::run_dialogue(*console, *fs, cl.pass)
                                                      : kat::run_files(*console, *fs, cl.files, cl.pass);
            status = static_cast<int>(s);
        }
    } catch (const std::exception& e) {
        if (!console) {
            std::fprintf(stderr, "kat: internal error: %s\n", e.what());
            return 1;
        }
        console->error(std::string("kat: internal error: ") + e.what() + "\n");
        status = 1;
    }
    // Text the console could not take (standard output on a full disk, a
    // pipe closed by its reader) is an error of the run.
    if (console && console->failed()) {
        console->error("kat: cannot write to " + console->failure() + "\n");
        if (status == 0) status = 1;
    }
    return status;
}

}  // namespace

// Windows hands over its UTF-16 command line (linked with -municode), so that
// file names in any script arrive whole; elsewhere the arguments are bytes.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return run(kat::command_line_arguments(argc, argv)); }
#else
int main(int argc, char** argv) { return run(kat::command_line_arguments(argc, argv)); }
#endif
