// kat: the console tool for meteor astronomers. This file only reads the
// command line and hands over to the dialogue of the library.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "io.h"
#include "kat.h"

namespace {

const char* const kUsage =
    "usage: kat [--console-encoding=sjis|utf-8] [FILE...]\n"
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
    "\n"
    "使い方: kat [--console-encoding=sjis|utf-8] [ファイル...]\n"
    "ファイルを指定しないと、ファイル名を質問します（0:データ手入力  ?:説明）。\n"
    "ファイルを指定すると、それぞれを質問に答えた場合と同じに処理します。\n"
    "ファイルの１行目が TKA なら軌道→輻射点（.tka）、LB なら近日点黄経・黄緯\n"
    "（.lb）、それ以外は輻射点,速度→軌道（.kat）を計算します。\n"
    "終了ステータス: 0 全て処理、1 処理できないファイルがあった、2 使い方の誤り。\n";

}  // namespace

int main(int argc, char** argv) {
    kat::ConsoleEncoding encoding = kat::ConsoleEncoding::Auto;
    std::vector<std::string> files;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (!options_done && a == "--") {
            options_done = true;
        } else if (!options_done && (a == "-h" || a == "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!options_done && a == "--version") {
            std::printf("kat %s\n", KAT_VERSION);
            return 0;
        } else if (!options_done && a.starts_with("--console-encoding=")) {
            std::string_view v = a.substr(19);
            if (v == "sjis" || v == "shift_jis" || v == "cp932") {
                encoding = kat::ConsoleEncoding::ShiftJis;
            } else if (v == "utf-8" || v == "utf8") {
                encoding = kat::ConsoleEncoding::Utf8;
            } else {
                std::fprintf(stderr, "kat: unknown console encoding '%.*s' (use sjis or utf-8)\n",
                             static_cast<int>(v.size()), v.data());
                return 2;
            }
        } else if (!options_done && a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "kat: unknown option '%s'\n\n%s", argv[i], kUsage);
            return 2;
        } else {
            files.emplace_back(a);
        }
    }
    try {
        auto console = kat::make_system_console(encoding);
        auto fs = kat::make_system_files();
        if (files.empty()) return static_cast<int>(kat::run_dialogue(*console, *fs));
        int status = 0;
        for (const std::string& f : files)
            if (kat::run_pass(*console, *fs, f) != kat::RunStatus::Ok) status = 1;
        return status;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "kat: internal error: %s\n", e.what());
        return 1;
    }
}
