// Tests of the help pages: the screen they make, byte for byte in Shift-JIS,
// their pauses, and the fixed columns their examples document.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "help_pages.h"
#include "kat.h"
#include "memory_io.h"
#include "sjis.h"

namespace {

using kat::testing::MemoryConsole;
using kat::testing::MemoryFiles;

// Marks where the pause " Enterで続き :" stands in the expected screen.
constexpr std::string_view kPauseMark = "<pause>";

// The screen of the nine pages as the user sees it (UTF-8 here): each text
// line behind its leading blank, empty lines empty, the pauses without a line
// end. Copied from the page texts the program must show, independently of the
// program's own table.
const std::vector<std::string_view> kScreen = {
    // page 1
    "",
    "          ［輻射点(K)と速度(A)から軌道(T)を求めるプログラム：ＫＡＴ］",
    "",
    " 1)このプログラムは、視輻射点,観測速度 または 補正輻射点,地心速度 から軌道要素",
    " 　を求めます。",
    " 2)視輻射点,観測速度のときは、地球の自転の補正、天頂引力の補正を行い、補正輻射",
    " 　点,地心速度を求めてから、軌道要素を求めます。",
    " 3)輻射点,速度の他に、流星出現時刻、流星発光点の東経,北緯,高度が必要です。全て",
    " 　ファイルで入力してください。",
    " 4)ファイルの作成方法が分らない場合は、「データ手入力」を選んでください。質問に",
    " 　答えていくとファイルが自動作成されます。",
    "",
    " 1)軌道データより前の行で、 ENH= に続けて、流星発光点の東経(ﾟ),北緯(ﾟ),高度(km)",
    " 　を入力してください。（ﾌﾘｰﾌｫｰﾏｯﾄです）。",
    " 2) ENH は、おおよその値でかまいません。",
    " 3) ENH は、流星ごとに変更可能です。",
    " 4)補正輻射点,地心速度のときは、ENH= 0 0 0 とすると、地球中心に対する軌道要素を",
    " 　求めます。視輻射点,観測速度のときは、必ず ENH の値が必要です。",
    "",
    kPauseMark,
    // page 2
    "",
    " 1)以下のフォーマットの軌道ファイルを対象にします。 NQA-WG の 要約軌道表 です。",
    " 　出力ファイル名には拡張子として .KAT が付きます。",
    " 2)指定した小数点位置を検出し、DATE UT Rad 速度 を読み込んで軌道要素を計算しま",
    " 　す。小数点位置の該当しない行は、何もせずにそのまま出力します。",
    " 3)16ｶﾗﾑ に、小数点があると、それ以下の数字は時分秒ではなく、時分秒を日の単位",
    " 　に変換した値と見なします。この場合、小数点以下６桁まで読み取ります。",
    " 　（例：1995年10月01日18時UT = 19951001 180000 = 19951001.750000）",
    " 4)24～25ｶﾗﾑに、「Ap」の文字があるか、「Co」の文字があるかで、入力データが",
    " 　視輻射点,観測速度 なのか 補正輻射点,地心速度 なのかを判断します。",
    " 5)「Ap」「Co」は、流星ごとに変更可能です。",
    " 6)30～35ｶﾗﾑに、特に指示がないか、「(2000)」の文字があると 2000.0年分点、",
    " 　「(1950)」の文字があると 1950.0年分点で入力、出力します。",
    " 7)輻射点,速度 の精度を上げたいときは、小数点位置はそのままで、小数を２桁まで",
    " 　記載してください。",
    "                      24～25ｶﾗﾑ",
    " ENH= 139.7 36.8 100    ↓    30～35ｶﾗﾑ",
    "   ID     DATE     UT   Co.Rad(2000) SD  VG ",
    " NQAP01 19830103 172135 229.1  48.1  .3 44.8",
    "        -------- ------ ---.- ---.-     --.-",
    "        8  ～ 15 17～22   27    33       42 <--ｶﾗﾑ",
    "",
    kPauseMark,
    // page 3
    "",
    "                            ［ＫＡＴ軌道計算実際例］",
    " 　以下の「入力」がＫＡＴへの入力データ、「出力」が計算結果です。視輻射点,観測",
    " 速度は、補正輻射点,地心速度に変換されます。正式な軌道計算結果と較べて下さい。",
    "",
    "          DATE     UT   AppRad(2000) SD  Vo     a    e     q     ω    Ω    i",
    " 1)入力 19830103 172135 227.8  48.2  .3 46.5",
    " 　出力 19830103 172135 229.1  48.1  .3 44.9  6.80 0.856 0.978 171.3 283.0 76.6",
    "",
    " 2)入力 19830103 172135 227.80 48.16 .3 46.45",
    " 　出力 19830103 172135 229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.6",
    "",
    "                        Co.Rad(2000) SD  VG ",
    " 3)入力 19830103 172135 229.1  48.1  .3 44.8",
    " 　出力 19830103 172135 229.1  48.1  .3 44.8  6.42 0.848 0.978 171.2 283.0 76.5",
    "",
    " 4)入力 19830103 172135 229.10 48.11 .3 44.85",
    " 　出力 19830103 172135 229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.6",
    "",
    " NQAP01 正式な軌道計算  229.10 48.11 .3 44.85 6.58 0.851 0.978 171.2 283.0 76.5",
    "",
    " 　　　　　　　（注意：見やすくするため a の前にブランクを入れています。",
    " 　　　　　　　　　よって、フォーマットがＫＡＴ入出力のものと異なっています。）",
    " ------------------------------------------------------------------------------",
    kPauseMark,
    // page 4
    " ------------------------------------------------------------------------------",
    "",
    "          ［軌道要素(T)から地心輻射点(K)と地心速度(A)を求めるＴＫＡ］",
    "",
    " 1)ＴＫＡのときは、必ずファイルの１行目に「TKA」の文字を入れてください。",
    " 2)指定した小数点位置を検出し、 e q ω Ω i を読み込んで Rad VG を計算します。",
    " 3)分点は２０００年分点のみです。",
    " 4) SD の項目には、地球と基準軌道との距離が、1/1000 AU 単位で出力されます。",
    " 5)ＴＫＡ計算は、軌道が地球と交差するように軌道要素を変化させています。よって、",
    " 　軌道要素の出力も変化しますが、出力を変化させたくないときは、ファイルの２行目",
    " 　以降に「ORBIT=FIX」の文字を入れてください。",
    " 6)入力ファイルフォーマットには以下の５種類があります。",
    " 7)入力1は軌道要素のみ指定、入力2は年を指定、入力3は年月日時分秒を指定、",
    " 　入力4は年月日（時分秒を日の小数以下）を指定、入力5は太陽黄経を指定。",
    " TKA",
    " ORBIT=FIX",
    "   ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i",
    " 入力1                                       20.3 0.971 0.589  98.9  45.4 164.2",
    " 入力2  1989                                 20.3 0.971 0.589  98.9  45.4 164.2",
    " 入力3  19890505 182351                      20.3 0.971 0.589  98.9  45.4 164.2",
    " 入力4  19890505.766563                      20.3 0.971 0.589  98.9  45.4 164.2",
    " 入力5            45.40                      20.3 0.971 0.589  98.9  45.4 164.2",
    "                ^   ^                             -.--- -.---  --.- ---.- ---.-",
    "       ｶﾗﾑ --> 16  20                             51    57      65    71    77",
    "",
    kPauseMark,
    // page 5
    "",
    "                              ［ＴＫＡ計算実際例］",
    "",
    "   ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i",
    "",
    " 1)入力1のときは、輻射点,速度,距離と推定太陽黄経が２行出力されます。",
    " 出力（降交点側） 45.43 337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    " 出力（昇交点側）207.31  94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    " 2)入力2のときは、加えて推定観測月日時が２行出力されます。",
    " 出力   19890505 20     337.7  -1.3 000 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    " 出力   19891020 14      94.4  16.2 084 66.8 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    " 3)入力3のときは、その時刻に於ける輻射点,速度,距離が出力されます。",
    " 出力   19890505 182351 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    " 4)入力4のときは、その日に於ける輻射点,速度,距離が出力されます。",
    " 出力   19890505.766563 337.7  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    " 5)入力5のときは、その太陽黄経に於ける輻射点,速度,距離が出力されます。",
    " 出力             45.40 337.7  -1.2 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    " 基準   19890505 182351 337.6  -1.3  .1 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    kPauseMark,
    // page 6
    "",
    "                             ［ＴＫＡ使用上の注意］",
    "",
    " 　入力1 または 2 （つまり観測日時を指定しない）ときには、結果が２行出力されま",
    " す。このときどちらが昇交点側で、どちらが降交点側なのかはデータによって異なりま",
    " す。また e q を固定のまま、ω Ω i を変化させて、地球軌道と交差させますので、",
    " 両方とも昇交点側または降交点側と言うこともありえます。",
    "",
    " 　入力1 または 2 （つまり観測日時を指定しない）ときに、正しい結果が得られない",
    " 場合があります。このようなときには、以下のように観測日時を少しずつ変えて計算さ",
    " せ、軌道と地球間の距離が最も小さくなる場合の結果を採用するなどしてください。",
    "",
    "   ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i",
    " 出力   19890504 18     337.0  -1.6 016 66.0 20.3 0.971 0.589  98.9  45.4 164.2",
    " 出力   19890505 06     337.3  -1.4 009 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    " 出力   19890505 18     337.6  -1.3 001 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    " 出力   19890506 06     338.0  -1.1 006 66.1 20.3 0.971 0.589  98.9  45.4 164.2",
    " 出力   19890506 18     338.3  -1.0 013 66.2 20.3 0.971 0.589  98.9  45.4 164.2",
    "",
    kPauseMark,
    // page 7
    "",
    "                               ［ＴＫＡ参考資料］",
    "",
    " 　ＴＫＡは、以下の長谷川一郎氏の論文を参考にして作成しました。入力1,2は",
    " ωアジャストメント法、入力3,4,5はｑアジャストメント法で計算されています。",
    " 詳しくは論文をご参照ください。",
    "",
    " Hasegawa, I.: Predictions of the meteor radiant point associated with a comet",
    "      Publ. Astron. Soc. Japan, Vol. 42, p. 175 (1990)",
    "",
    "                       ［計算モデルの切り替え MODEL=］",
    "",
    " 1)「MODEL=MODERN」の行より後は、現代のモデル（IAU 2006/2000A の歳差・章動、",
    " 　ERFA の地球の位置と速度）で計算します。「MODEL=CLASSIC」の行で従来のモデル",
    " 　に戻ります。指定がなければ従来のモデルです。",
    " 2)ＫＡＴでは、時刻を UTC（1960年より前は UT）、発光点の緯度と高度を WGS84 の",
    " 　楕円体のものとして計算します。",
    " 3)ＴＫＡでは、METHOD=MOID の行より後の計算で、地球軌道を最後の「DATE=」の年",
    " 　（ないときは 2000.0年）の接触軌道とします。入力1～5の計算は地球軌道を固定",
    " 　した計算法なので、どちらのモデルでも同じです。",
    " 4)MODERN, CLASSIC 以外の値はエラーとして報告し、モデルは変わりません。",
    "",
    " ------------------------------------------------------------------------------",
    kPauseMark,
    // page 8
    " ------------------------------------------------------------------------------",
    "",
    "                      ［近日点黄経(λ),黄緯(β)の計算］",
    "",
    " 1)同一群判定のために、近日点黄経(λ)と黄緯(β)を求めます。",
    " 2)要約軌道表を入力して、λ,β が追加された表が出力されます。",
    " 3)入力ファイルの１行目に必ず「LB」の文字を入れてください。",
    " 4)以下が入力ファイルの例です。入力フォーマットは、時刻に関して３種類あります。",
    "",
    " LB",
    "   ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i",
    " NQAP01 19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
    " NQAP01 19830103.723322 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
    " NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5",
    "                    ^ 20ｶﾗﾑ（太陽黄経の場合）",
    "",
    " 5)以下が出力ファイルの例です。ファイルの拡張子に .LB がつきます。",
    "",
    " LB",
    " ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β",
    " 01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
    " 01 19830103.72 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
    " NQAP01  283.00 229.1  48.1 44.8 6.58 0.851 0.978 171.2 283.0  76.5 100.9   8.6",
    "",
    kPauseMark,
    // page 9
    " ------------------------------------------------------------------------------",
    "",
    "       ［母彗星の回帰ごとのダストトレイルと流星群の出現：ＴＲＡＩＬ］",
    "",
    " 1)入力ファイルの１行目に必ず「TRAIL」の文字を入れてください。出力ファイル名",
    " 　には拡張子として .TRL が付きます。",
    " 2)母彗星の近日点通過ごとに放出された流星体の帯（ダストトレイル）を、惑星の摂動",
    " 　のもとで目的の年まで積分し、地球がトレイルに最も近づく時刻を求めます。",
    " 3)データ行より前の行で、次のキーワードを指定します（ﾌﾘｰﾌｫｰﾏｯﾄです）。",
    " 　EJECT= 放出の年の範囲、YEARS= 出現を調べる年の範囲（この２つは必ず必要）、",
    " 　DA0= 放出時の軌道長半径の変化 delta-a0 の範囲(AU)、PARTICLES= 流星体の数、",
    " 　MAXDIST= 出力する rE-rD の最大(AU)、A1= A2= A3= 非重力効果(1E-8 AU/日^2)",
    " 4)データ行は母彗星の接触軌道です。近日点通過時刻と元期は TDB、ω Ω i は",
    " 　J2000.0 黄道座標です。以下が入力ファイルの例です。",
    "",
    " TRAIL 55P/Tempel-Tuttle",
    " EJECT= 1898 1900",
    " YEARS= 1999 1999",
    " DA0= 0.13 0.15",
    " PARTICLES= 15",
    " A1= 0.1580981463194",
    " A2= 0.0091864159331",
    " 55P    19980228.097734 19980815 0.9764279 0.9055527 172.5003 235.2710 162.4866",
    "        近日点通過時刻  元期     q         e         ω       Ω       i",
    "                ^                 ^         ^           ^        ^        ^",
    " (点のｶﾗﾑ)     16                34        44          56       65       74",
    "",
    " 5)以下が出力ファイルの例です。データ行の次に、トレイルとの遭遇ごとに、放出年、",
    " 　公転数、最接近の日時(UT)、太陽黄経、rE-rD(AU)、delta-a0、fM、輻射点、VG が",
    " 　出力されます。",
    "",
    " TRAIL REV DATE(UT) hhmmss SOL.LONG    rE-rD     DA0     FM     RA    DEC    VG",
    "  1899   3 19991118 020911 235.2918 -0.00067  0.1418  0.399 153.61  21.70 70.63",
    "",
};

// The expected console output of the pages, in Shift-JIS.
std::string expected_pages() {
    std::string utf8;
    for (std::string_view l : kScreen) {
        if (l == kPauseMark) {
            utf8 += " Enterで続き :";
        } else {
            utf8 += l;
            utf8 += '\n';
        }
    }
    return kat::sjis::from_utf8(utf8);
}

const std::string& prompt() { return SJ(" ﾌｧｲﾙ名  0:データ手入力  ?:説明  :"); }

// Splits Shift-JIS console text at "\n" and shows each line in UTF-8, for
// failure messages that point at the first differing line.
std::vector<std::string> utf8_lines(const std::string& sjis_text) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p <= sjis_text.size()) {
        size_t e = sjis_text.find('\n', p);
        if (e == std::string::npos) e = sjis_text.size();
        out.push_back(kat::sjis::to_utf8(sjis_text.substr(p, e - p)));
        p = e + 1;
    }
    return out;
}

void expect_same_screen(const std::string& shown, const std::string& expected) {
    if (shown == expected) return;
    std::vector<std::string> a = utf8_lines(shown), b = utf8_lines(expected);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        std::string x = i < a.size() ? a[i] : "<missing>";
        std::string y = i < b.size() ? b[i] : "<missing>";
        if (x != y) {
            ADD_FAILURE() << "console line " << i + 1 << " differs\n  shown:    [" << x << "]\n  expected: [" << y
                          << "]";
            return;
        }
    }
    ADD_FAILURE() << "screens differ in bytes that do not show in UTF-8";
}

// "?" then eight empty answers shows the banner and all nine pages and
// comes back to the prompt; the final empty answer ends the run.
TEST(Help, QuestionMarkShowsAllPagesAndReturnsToThePrompt) {
    MemoryConsole console({"?", "", "", "", "", "", "", "", "", ""});
    MemoryFiles files;
    EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Ok);
    std::string expected = prompt() + "\n" + " " + std::string(56, '-') + "----- 2013.02.02 TOVIK\n" +
                           expected_pages() + prompt();
    expect_same_screen(console.shown, expected);
    EXPECT_TRUE(console.input.empty());
    EXPECT_EQ(console.reads_after_end, 0);
    EXPECT_TRUE(console.errors.empty());
    EXPECT_TRUE(files.files.empty());
}

// Whatever is typed at a pause only turns the page: "0" does not start the
// manual entry, "?" does not restart the help, and exactly one line is read
// per pause.
TEST(Help, TextTypedAtAPauseIsIgnored) {
    MemoryConsole console({"0", "?", "abc def", "   ", "ZKAT", "1 2 3", "", "TRAIL", "left for the prompt"});
    EXPECT_TRUE(kat::show_help_pages(console));
    expect_same_screen(console.shown, expected_pages());
    ASSERT_EQ(console.input.size(), 1u);
    EXPECT_EQ(console.input.front(), "left for the prompt");
}

// End of input at any pause ends the help at once: the paused line is ended,
// nothing more is shown, nothing more is read, and show_help_pages reports it.
TEST(Help, EndOfInputAtAPauseEndsTheHelp) {
    const std::string all = expected_pages();
    const std::string pause = SJ(" Enterで続き :");
    for (int answered = 0; answered < 8; ++answered) {
        SCOPED_TRACE("pauses answered before the input ends: " + std::to_string(answered));
        MemoryConsole console(std::vector<std::string>(static_cast<size_t>(answered), ""));
        EXPECT_FALSE(kat::show_help_pages(console));
        EXPECT_EQ(console.reads_after_end, 1);
        // The screen is the pages up to and including pause number answered+1.
        size_t end = 0;
        for (int k = 0; k <= answered; ++k) end = all.find(pause, end) + pause.size();
        expect_same_screen(console.shown, all.substr(0, end) + "\n");
    }
}

// Through the dialogue, the end of the input at a pause ends the run quietly
// with status 0 (no prompt again, no error report).
TEST(Help, EndOfInputAtAPauseEndsTheRunQuietly) {
    MemoryConsole console({"?", "", ""});
    MemoryFiles files;
    EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Ok);
    EXPECT_EQ(console.reads_after_end, 1);
    EXPECT_TRUE(console.errors.empty());
    const std::string& p = prompt();
    EXPECT_EQ(console.shown.find(p, p.size()), std::string::npos) << "the prompt came back";
    std::string tail = SJ(" Enterで続き :") + "\n";
    ASSERT_GE(console.shown.size(), tail.size());
    EXPECT_EQ(console.shown.substr(console.shown.size() - tail.size()), tail);
}

// The table: nine pages, pauses after pages 1 to 8; every text converts to
// Shift-JIS without loss (Shift-JIS back to UTF-8 gives the source text, so
// no character such as the wave dash "～" is changed on the way) and fits in
// 78 columns of Shift-JIS, so that no console line exceeds 79 columns.
TEST(Help, PageTextsConvertWithoutLossAndFitInSeventyEightColumns) {
    namespace help = kat::help;
    const auto& sjis_pages = help::help_pages_sjis();
    ASSERT_EQ(std::size(help::kPages), 9u);
    ASSERT_EQ(sjis_pages.size(), 9u);
    for (size_t p = 0; p < 9; ++p) {
        EXPECT_EQ(help::kPages[p].pause, p < 8) << "page " << p + 1;
        ASSERT_EQ(sjis_pages[p].size(), help::kPages[p].lines.size());
        std::string page_utf8, page_sjis;
        for (size_t k = 0; k < sjis_pages[p].size(); ++k) {
            const std::string& s = sjis_pages[p][k];
            EXPECT_LE(s.size(), 78u) << "page " << p + 1 << " line " << k + 1 << ": " << kat::sjis::to_utf8(s);
            page_utf8 += std::string(help::kPages[p].lines[k]) + "\n";
            page_sjis += s + "\n";
        }
        EXPECT_EQ(kat::sjis::to_utf8(page_sjis), page_utf8) << "page " << p + 1;
    }
}

// ---------------------------------------------------------------------------
// Columns of the examples

// Line n (1-based, as numbered on its page) of page p, in Shift-JIS.
const std::string& page_line(int p, int n) {
    return kat::help::help_pages_sjis().at(static_cast<size_t>(p - 1)).at(static_cast<size_t>(n - 1));
}

// The byte at column c (1-based) of a Shift-JIS line; a blank past its end.
char at(const std::string& line, int c) {
    return static_cast<size_t>(c) <= line.size() ? line[static_cast<size_t>(c - 1)] : ' ';
}

// The numbers of a column ruler with the columns of their first and last
// digits (Shift-JIS columns). A number that opens a range ("8  ～ 15",
// "17～22") names the column of its first digit, any other number the column
// of its last digit.
struct RulerNumber {
    int value, first, last;
    bool opens_range;
    int named_column() const { return opens_range ? first : last; }
};
std::vector<RulerNumber> ruler_numbers(const std::string& line) {
    static const std::string wave = kat::sjis::from_utf8("～");
    std::vector<RulerNumber> out;
    for (size_t i = 0; i < line.size();) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (kat::sjis::is_lead_byte(c)) {
            i += 2;
        } else if (c >= '0' && c <= '9') {
            size_t j = i;
            int v = 0;
            while (j < line.size() && line[j] >= '0' && line[j] <= '9') v = v * 10 + (line[j++] - '0');
            size_t k = j;
            while (k < line.size() && line[k] == ' ') ++k;
            bool range = line.compare(k, wave.size(), wave) == 0;
            out.push_back({v, static_cast<int>(i + 1), static_cast<int>(j), range});
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

// Each ruler of pages 2, 4 and 9 names exactly the columns the passes test; the example lines
// above it have their points in those columns.
TEST(Help, ColumnRulersPointAtTheColumnsThePassesTest) {
    struct Case {
        int page, ruler;
        std::vector<int> numbers;     // what the ruler must name, in order
        std::vector<int> lines;       // example lines checked against it
        std::vector<int> points;      // columns that hold "." in every example line
    };
    const Case cases[] = {
        // Forward input: date 8-15, time 17-22, points of RA, Dec, velocity.
        {2, 21, {8, 15, 17, 22, 27, 33, 42}, {19, 20}, {27, 33, 42}},
        // Inverse input: day-fraction point 16, solar-longitude point 20,
        // points of e, q, omega, node, i.
        {4, 24, {16, 20, 51, 57, 65, 71, 77}, {18, 19, 20, 21, 22, 23}, {51, 57, 65, 71, 77}},
        // TRAIL data line: the day-fraction point 16, the points of q, e,
        // omega, node and i.
        {9, 26, {16, 34, 44, 56, 65, 74}, {23}, {16, 34, 44, 56, 65, 74}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        const std::string& ruler = page_line(c.page, c.ruler);
        std::vector<int> named;
        for (const RulerNumber& r : ruler_numbers(ruler)) {
            named.push_back(r.value);
            EXPECT_EQ(r.named_column(), r.value) << r.value << " stands in columns " << r.first << "-" << r.last;
        }
        EXPECT_EQ(named, c.numbers);
        for (int n : c.lines)
            for (int col : c.points)
                EXPECT_EQ(at(page_line(c.page, n), col), '.')
                    << "line " << n << " column " << col << ": " << kat::sjis::to_utf8(page_line(c.page, n));
    }
}

// Single marks of the examples, each a fixed column of a file layout.
TEST(Help, ExampleColumnsAgreeWithTheFileLayouts) {
    struct Mark {
        int page, line, col;
        std::string_view text;  // UTF-8; its Shift-JIS form starts at col
    };
    const Mark marks[] = {
        // Page 2: "Ap"/"Co" in 24-25 under the arrow, equinox in 30-35,
        // date and time digits under the dashes of the ruler.
        {2, 16, 22, "24～25ｶﾗﾑ"},
        {2, 17, 24, "↓"},
        {2, 17, 30, "30～35ｶﾗﾑ"},
        {2, 18, 24, "Co"},
        {2, 18, 30, "(2000)"},
        {2, 19, 8, "19830103 172135"},
        {2, 20, 8, "-------- ------"},
        // Page 3: the inputs are forward data lines (points 27, 33, 42).
        {3, 7, 8, "19830103 172135 227.8  48.2  .3 46.5"},
        {3, 10, 8, "19830103 172135 227.80 48.16 .3 46.45"},
        {3, 14, 8, "19830103 172135 229.1  48.1  .3 44.8"},
        {3, 17, 8, "19830103 172135 229.10 48.11 .3 44.85"},
        // Page 4: the year of form 2 in 8-11 (as manual entry writes it), the
        // day-fraction point in 16, the solar-longitude point in 20, and the
        // carets above them.
        {4, 19, 8, "1989"},
        {4, 21, 16, "."},
        {4, 22, 20, "."},
        {4, 23, 16, "^"},
        {4, 23, 20, "^"},
        {4, 23, 51, "."},
        // Page 5 and 6: result lines have the points of e, q, omega, node, i
        // where the inverse input has them.
        {5, 7, 50, "0.971 0.589  98.9  45.4 164.2"},
        {5, 23, 50, "0.971 0.589  98.9  45.4 164.2"},
        {6, 18, 50, "0.971 0.589  98.9  45.4 164.2"},
        // Page 8: the LB forms (day fraction point 16, solar longitude point
        // 20 under its caret) and the points of omega, node, i.
        {8, 13, 16, ".723322"},
        {8, 14, 17, "283.00"},
        {8, 15, 20, "^ 20ｶﾗﾑ"},
        {8, 12, 65, ".2 283.0  76.5"},
        // Page 9: the labels of the TRAIL data line over their fields (the
        // perihelion time from 8, the epoch from 24, q, e, omega, node, i
        // over their first columns) and the carets over the points.
        {9, 24, 8, "近日点通過時刻"},
        {9, 24, 24, "元期"},
        {9, 24, 33, "q"},
        {9, 24, 43, "e"},
        {9, 24, 53, "ω"},
        {9, 24, 62, "Ω"},
        {9, 24, 71, "i"},
        {9, 25, 16, "^"},
        {9, 25, 74, "^"},
    };
    for (const Mark& m : marks) {
        const std::string& line = page_line(m.page, m.line);
        std::string want = kat::sjis::from_utf8(m.text);
        EXPECT_EQ(line.substr(std::min(line.size(), static_cast<size_t>(m.col - 1)), want.size()), want)
            << "page " << m.page << " line " << m.line << " column " << m.col << ": " << kat::sjis::to_utf8(line);
    }
}

// The TRAIL example of page 9 is a study the pass takes as it stands: its
// output is the example's lines copied, then the header and the result line
// the page shows.
TEST(Help, TrailExampleIsWhatThePassWrites) {
    MemoryFiles files;
    std::string input;
    for (int n = 16; n <= 23; ++n) input += page_line(9, n) + "\r\n";
    files.files["leo.txt"] = input;
    MemoryConsole console;
    kat::PassOptions options;
    options.jobs = 2;
    ASSERT_EQ(kat::run_pass(console, files, "leo.txt", false, nullptr, options), kat::RunStatus::Ok)
        << kat::sjis::to_utf8(console.errors);
    std::string want = input + page_line(9, 32) + "\r\n" + page_line(9, 33) + "\r\n";
    expect_same_screen(files.files.at("leo.trl"), want);
}

}  // namespace
