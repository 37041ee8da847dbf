// The operating system's files behind the io interface, on every platform:
// Windows has its own (wide API, MoveFileExW), checked here under Wine as the
// POSIX side is. File names in UTF-8 with characters of any script (on
// Windows "表" and "ソ" end in the byte 0x5C of "\" in Shift-JIS, and "\"
// separates folders), records with CR LF, the output replaced only when the
// writer is closed, nothing left behind, and the refusals before a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, deleted with its
// contents at the end; names inside it are given in UTF-8.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("kat-system-files-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The name of an entry as the program takes it (UTF-8, "/" between folders).
    std::string name(const std::string& utf8) const {
        std::string n = reinterpret_cast<const char*>(path_.generic_u8string().c_str());
        return n + "/" + utf8;
    }
    fs::path path(const std::string& utf8) const {
        return path_ / fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
    }
    // The entries of a folder (UTF-8 names), sorted.
    std::vector<std::string> entries(const std::string& folder = "") const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder.empty() ? path_ : path(folder))) {
            const std::u8string u = e.path().filename().u8string();
            out.emplace_back(reinterpret_cast<const char*>(u.data()), u.size());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string read(const std::string& utf8) const {
        std::ifstream in(path(utf8), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const std::string& utf8, const std::string& bytes) const {
        std::ofstream(path(utf8), std::ios::binary) << bytes;
    }

private:
    fs::path path_;
};

// A folder and a file named in Japanese: read, and an output written and
// replaced, with no temporary file left and CR LF after every record.
TEST(SystemFiles, JapaneseNamesAndTheOutputReplacedAtClose) {
    ScratchFolder dir;
    fs::create_directories(dir.path("観測データ表/ソ"));
    dir.write("観測データ表/ソ/流星.txt", "line 1\r\nline 2\nline 3");
    auto files = kat::make_system_files();

    auto reader = files->open_read(dir.name("観測データ表/ソ/流星.txt"), 78);
    std::vector<std::string> lines;
    kat::InputLine line;
    while (reader->next(line)) lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"line 1", "line 2", "line 3"}));
    reader.reset();

    const std::string out = "観測データ表/ソ/流星.kat";
    dir.write(out, "old result\r\n");
    auto writer = files->create(dir.name(out));
    writer->record("NQAP01 \x95\x5C\x83\x5C");  // Shift-JIS text with second bytes 0x5C
    writer->record("");
    EXPECT_EQ(dir.read(out), "old result\r\n") << "the output is replaced only at close";
    EXPECT_EQ(dir.entries("観測データ表/ソ").size(), 3u) << "the records go to a temporary file beside it";
    writer->close();
    EXPECT_EQ(dir.read(out), "NQAP01 \x95\x5C\x83\x5C\r\n\r\n");
    EXPECT_EQ(dir.entries("観測データ表/ソ"), (std::vector<std::string>{"流星.kat", "流星.txt"}));
}

// Lines of every length from 0 to 300 bytes ending in LF, CR LF or CR (and
// a last line without an end) through the system reader, whose buffer of
// 64 KiB then splits lines and terminators at many offsets: each line's kept
// bytes, full length and blank tail as a byte-by-byte split gives them.
TEST(SystemFiles, EveryLineEndAtEveryOffsetOfTheReadBuffer) {
    constexpr std::size_t kKeep = 234;
    std::string file;
    std::mt19937 random(7);
    for (int k = 0; file.size() < 5 * 65536; ++k) {
        const std::size_t length = static_cast<std::size_t>(k % 301);
        std::string line(length, ' ');
        // Text, then blanks beyond the kept bytes or not.
        const std::size_t text = length > kKeep && k % 2 == 0 ? kKeep : length;
        for (std::size_t i = 0; i < text; ++i) line[i] = static_cast<char>('!' + random() % 90);
        file += line;
        file += std::array<const char*, 3>{"\n", "\r\n", "\r"}[static_cast<std::size_t>(k % 7) % 3];
    }
    file += "last line, no end";
    struct Line {
        std::string text;
        std::uint64_t length;
        bool beyond_blank;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> expected;
    for (std::size_t i = 0; i < file.size();) {
        std::size_t end = i;
        while (end < file.size() && file[end] != '\n' && file[end] != '\r') ++end;
        const std::string whole = file.substr(i, end - i);
        expected.push_back({whole.substr(0, kKeep), whole.size(),
                            whole.size() <= kKeep || whole.find_first_not_of(' ', kKeep) == std::string::npos});
        i = end + (end < file.size() && file[end] == '\r' && end + 1 < file.size() && file[end + 1] == '\n' ? 2 : 1);
    }
    ScratchFolder dir;
    dir.write("lines.txt", file);
    auto files = kat::make_system_files();
    auto reader = files->open_read(dir.name("lines.txt"), kKeep);
    std::vector<Line> read;
    kat::InputLine line;
    while (reader->next(line)) read.push_back({line.text, line.length, line.beyond_blank});
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t k = 0; k < read.size(); ++k) ASSERT_EQ(read[k], expected[k]) << "line " << k + 1;
}

// A writer given up (an error thrown through it) leaves the old output as it
// was and no temporary file.
TEST(SystemFiles, AnAbandonedOutputLeavesTheOldOne) {
    ScratchFolder dir;
    dir.write("a.kat", "old\r\n");
    auto files = kat::make_system_files();
    {
        auto writer = files->create(dir.name("a.kat"));
        writer->record("new");
    }
    EXPECT_EQ(dir.read("a.kat"), "old\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.kat"}));
}

// Refused before the pass: a folder bearing the output's name, a folder that
// does not exist; a missing input is reported with the system's reason.
TEST(SystemFiles, RefusalsBeforeThePass) {
    ScratchFolder dir;
    fs::create_directories(dir.path("b.kat"));
    auto files = kat::make_system_files();
    EXPECT_THROW(files->create(dir.name("b.kat")), kat::IoError);
    EXPECT_THROW(files->create(dir.name("no such folder/c.kat")), kat::IoError);
    try {
        files->open_read(dir.name("missing.txt"), 78);
        ADD_FAILURE() << "a missing input was opened";
    } catch (const kat::IoError& e) {
        EXPECT_EQ(e.name, dir.name("missing.txt"));
        EXPECT_FALSE(e.reason.empty());
    }
    EXPECT_THROW(files->open_read(dir.name("b.kat"), 78), kat::IoError) << "a folder is no input";
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"b.kat"}));
}

// Two spellings of one file are the same file; two files are not.
TEST(SystemFiles, SameFileUnderTwoSpellings) {
    ScratchFolder dir;
    fs::create_directories(dir.path("obs.2013"));
    dir.write("obs.2013/a.txt", "x");
    dir.write("obs.2013/b.txt", "y");
    auto files = kat::make_system_files();
    EXPECT_TRUE(files->same_file(dir.name("obs.2013/a.txt"), dir.name("obs.2013/./a.txt")));
    EXPECT_FALSE(files->same_file(dir.name("obs.2013/a.txt"), dir.name("obs.2013/b.txt")));
    EXPECT_FALSE(files->same_file(dir.name("obs.2013/a.txt"), dir.name("obs.2013/none.txt")));
#ifdef _WIN32
    // The file system of Windows ignores case, and "\" separates folders too.
    EXPECT_TRUE(files->same_file(dir.name("obs.2013/a.txt"), dir.name("OBS.2013\\A.TXT")));
#endif
}

#ifdef _WIN32

// A read-only file bearing the output's name is refused before the pass
// (Windows would not let the new file replace it at the end).
TEST(SystemFilesWindows, ReadOnlyOutputIsRefused) {
    ScratchFolder dir;
    dir.write("r.kat", "kept\r\n");
    ASSERT_TRUE(::SetFileAttributesW(dir.path("r.kat").c_str(), FILE_ATTRIBUTE_READONLY));
    auto files = kat::make_system_files();
    EXPECT_THROW(files->create(dir.name("r.kat")), kat::IoError);
    ::SetFileAttributesW(dir.path("r.kat").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(dir.read("r.kat"), "kept\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"r.kat"}));
}

// kat.exe started without standard handles (a caller that closed them) takes
// NUL for them: the pass runs and the run succeeds instead of failing on its
// console; the file arguments come through the UTF-16 command line.
TEST(SystemFilesWindows, ClosedStandardHandlesAndAJapaneseArgument) {
    ScratchFolder dir;
    fs::create_directories(dir.path("観測"));
    dir.write("観測/表.txt", "  ID     DATE     UT   Co.Rad(2000) SD  VG\r\n"
                             "ENH= 139.7 36.8 100\r\n"
                             "NQAP01 19830103 172135 229.1  48.1  .3 44.8\r\n");
    // The program's path (a Unix path under Wine is on drive Z:).
    std::string exe = KAT_BINARY;
    if (!exe.empty() && exe[0] == '/') exe = "Z:" + exe;
    const fs::path exe_path = fs::path(exe).make_preferred();
    std::wstring command = L"\"" + exe_path.wstring() + L"\" --jobs 1 \"" + dir.path("観測/表.txt").wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;  // and no handle at all
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessW(exe_path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 nullptr, &si, &pi))
        << ::GetLastError();
    ::WaitForSingleObject(pi.hProcess, 60000);
    DWORD status = 1234;
    ::GetExitCodeProcess(pi.hProcess, &status);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    EXPECT_EQ(status, 0u);
    const std::string result = dir.read("観測/表.kat");
    EXPECT_NE(result.find("NQAP01 19830103 172135 229.1  48.1  .3 44.8"), std::string::npos) << result;
}

#endif

}  // namespace
